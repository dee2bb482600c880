// Reading an input's records within a range of time: the seek by bisection,
// the in-order filter and the check of the records' disorder.

#include "record_reader.h"

#include <algorithm>

#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"
#include "tavrolin/open_byte_source.h"

namespace tavrolin::cli {

namespace {

// An input read in order, which may be compressed (told by its first bytes).
// It is opened at its first read: a reader made and never read (a count that
// reads the input itself) takes no byte of a pipe.
class InOrderSource final : public ByteSource {
public:
    InOrderSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    std::size_t Read(char* out, std::size_t size) override {
        if (!source_) source_ = OpenByteSource(fd_, name_);
        return source_->Read(out, size);
    }

private:
    int fd_;
    std::string name_;
    std::unique_ptr<ByteSource> source_;
};

}  // namespace

namespace {

// Bisection stops when the part left is this small: reading it costs less
// than more probes, each a read at a random place.
constexpr std::int64_t kBisectionStop = 64 << 10;
constexpr std::size_t kProbeBuffer = 16 << 10;

// The rule's stamp in a line. The rules that look at a line's start are
// called inline: this runs for every line read.
[[gnu::always_inline]] inline bool FindStamp(const StampConverter& rule, std::string_view line, FoundStamp& found) {
    switch (rule.Options().rule) {
    case StampRule::Head10: return Head10Stamps::Find(line, found);
    case StampRule::Head: return HeadStamps::Find(line, found);
    case StampRule::Any: break;
    }
    return rule.Any().Find(line, found);
}

}  // namespace

std::string TimeText(StampTime time, const StampOptions& zone) {
    char text[BeijingTextBytes];
    detail::WriteBeijingSecondsText(time.seconds + zone.OffsetAt(time.seconds), ':', text);
    std::string shown(text, BeijingTextBytes);
    if (time.nanos != 0) {
        std::string fraction = std::to_string(1000000000 + time.nanos).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        shown += '.';
        shown += fraction;
    }
    return shown;
}

std::string DurationText(std::int64_t seconds) {
    if (seconds == 0) return "0";
    if (seconds % 86400 == 0) return std::to_string(seconds / 86400) + "d";
    if (seconds % 3600 == 0) return std::to_string(seconds / 3600) + "h";
    if (seconds % 60 == 0) return std::to_string(seconds / 60) + "m";
    return std::to_string(seconds) + "s";
}

RecordReader::RecordReader(std::string name, int fd, bool regular, std::int64_t size, const StampConverter& rule,
                           const TimeOptions& options, std::size_t bufferBytes, Warn warn, bool mayStartOver)
    : name_(std::move(name)),
      fd_(fd),
      regular_(regular),
      size_(size),
      rule_(rule),
      options_(options),
      bufferBytes_(bufferBytes),
      warn_(std::move(warn)),
      mayStartOver_(mayStartOver) {
    trusting_ = !options_.scan && options_.Cuts();
    std::int64_t start = 0;
    if (regular_ && trusting_ && options_.since) start = Seek(AddSeconds(*options_.since, -options_.disorderSeconds));
    if (start == 0) linesBeforeStart_ = 0;
    OpenAt(start);
}

void RecordReader::OpenAt(std::int64_t offset) {
    start_ = offset;
    lines_.reset();
    if (regular_) source_ = std::make_unique<FdByteSource>(fd_, offset);
    else source_ = std::make_unique<InOrderSource>(fd_, name_);
    lines_ = std::make_unique<LineReader>(*source_, bufferBytes_);
    linesRead_ = 0;
    recordSeen_ = inRange_ = timed_ = false;
    latest_.reset();
}

std::optional<std::pair<std::int64_t, StampTime>> RecordReader::Probe(std::int64_t offset) const {
    FdByteSource source(fd_, offset);
    LineReader lines(source, kProbeBuffer);
    std::string_view line;
    // A probe lands inside a line (or at its start): the line it lands in is
    // skipped, since its start is not known.
    if (offset > 0 && !lines.Next(line)) return std::nullopt;
    for (;;) {
        const std::uint64_t at = lines.Offset();
        if (!lines.Next(line)) return std::nullopt;
        StampConverter::Found found;
        if (FindStamp(rule_, LineReader::Content(line), found))
            return std::pair{offset + static_cast<std::int64_t>(at), found.time};
    }
}

std::int64_t RecordReader::Seek(StampTime target) const {
    // Every record before one earlier than `target` is earlier than the range
    // (its start less the disorder), so reading may start at any such record:
    // the bisection looks for the last one it can find.
    std::int64_t lo = 0;
    std::int64_t hi = size_;
    std::int64_t best = 0;
    while (hi - lo > kBisectionStop) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        const auto probe = Probe(mid);
        if (probe && probe->second < target) {
            best = std::max(best, probe->first);
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return best;
}

std::uint64_t RecordReader::LinesBeforeStart() {
    if (linesBeforeStart_) return *linesBeforeStart_;
    FdByteSource source(fd_, 0);
    LineReader lines(source, kProbeBuffer);
    std::uint64_t count = 0;
    std::string_view line;
    while (static_cast<std::int64_t>(lines.Offset()) < start_ && lines.Next(line)) ++count;
    linesBeforeStart_ = count;
    return count;
}

bool RecordReader::RangeBeforeStart() {
    FdByteSource source(fd_, 0);
    LineReader lines(source, bufferBytes_);
    std::string_view line;
    bool first = true;
    while (static_cast<std::int64_t>(lines.Offset()) < start_ && lines.Next(line)) {
        StampConverter::Found found;
        if (FindStamp(rule_, LineReader::Content(line), found)) {
            if (InRange(found.time)) return true;
        } else if (first && !options_.since) {
            return true;  // the record without a time, which comes before every time
        }
        first = false;
    }
    return false;
}

bool RecordReader::Disorder(StampTime time) {
    trusting_ = false;
    if (!warned_) {
        warned_ = true;
        warn_(name_ + ": line " + std::to_string(LinesBeforeStart() + linesRead_) + ": " +
              TimeText(time, rule_.Options()) + " comes after " + TimeText(*latest_, rule_.Options()) +
              ", more than --disorder=" + DurationText(options_.disorderSeconds) +
              " out of order; reading the whole file");
    }
    if (start_ == 0) return false;
    if (!handedOut_ && mayStartOver_) {
        OpenAt(0);
        linesBeforeStart_ = 0;
        return true;
    }
    // Lines of the range have gone out already (or, in a merge, may have from
    // other inputs): they are still right when nothing before the part read
    // falls in the range.
    if (RangeBeforeStart()) {
        inexact_ = true;
        warn_(name_ + ": records before line " + std::to_string(LinesBeforeStart() + 1) +
              " fall in the range and are missing; read it again with --scan");
    }
    return false;
}

bool RecordReader::Next(Line& line) {
    if (!options_.Cuts()) {
        // Every record is in range: the stamps alone are looked at.
        if (!lines_->Next(line.bytes)) return false;
        ++linesRead_;
        line.starts = FindStamp(rule_, LineReader::Content(line.bytes), line.stamp);
        if (line.starts) {
            timed_ = true;
            time_ = line.stamp.time;
        }
        line.timed = timed_;
        line.time = time_;
        handedOut_ = true;
        return true;
    }
    for (;;) {
        if (ended_ || !lines_->Next(line.bytes)) {
            ended_ = true;
            return false;
        }
        ++linesRead_;
        StampConverter::Found found;
        line.starts = FindStamp(rule_, LineReader::Content(line.bytes), found);
        if (line.starts) {
            const StampTime time = found.time;
            if (!options_.scan && latest_ && time < AddSeconds(*latest_, -options_.disorderSeconds) && !warned_) {
                if (Disorder(time)) continue;
            }
            if (!latest_ || *latest_ < time) latest_ = time;
            if (trusting_ && options_.until && time >= AddSeconds(*options_.until, options_.disorderSeconds)) {
                ended_ = true;
                return false;
            }
            recordSeen_ = timed_ = true;
            time_ = time;
            inRange_ = InRange(time);
            line.stamp = found;
        } else if (!recordSeen_) {
            // Before the file's first stamp: the record with no time, before every time.
            inRange_ = !options_.since;
            timed_ = false;
        }
        if (!inRange_) continue;
        line.timed = timed_;
        line.time = time_;
        handedOut_ = true;
        return true;
    }
}

}  // namespace tavrolin::cli
