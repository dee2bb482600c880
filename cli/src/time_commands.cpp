// The modes that read records by time: the range cut of each input, the merge
// of the inputs by time and the count of records per interval.

#include "time_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <queue>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "record_reader.h"
#include "tavrolin/batch.h"
#include "tavrolin/cli/detail/readahead.h"
#include "tavrolin/cli/detail/stream.h"
#include "tavrolin/compression.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/io_memory.h"
#include "tavrolin/line_breaks.h"
#include "tavrolin/open_byte_source.h"
#include "tavrolin/posix_io.h"

namespace tavrolin::cli {

namespace {

// One input's buffer: large enough that reads are few, and shared out among
// the inputs of a merge so that a thousand of them stay within a few MiB.
constexpr std::size_t kReadBytes = std::size_t{128} << 10;
constexpr std::size_t kMergeBytes = std::size_t{1} << 20;
constexpr std::size_t kMinReadBytes = std::size_t{16} << 10;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// An input opened for reading; "-" is standard input, left open.
class TimedInput {
public:
    explicit TimedInput(const std::string& name) : name_(name) {
        int fd = STDIN_FILENO;
        if (name != "-") {
            owned_ = UniqueFd(open(name.c_str(), O_RDONLY | O_CLOEXEC));
            if (owned_.get() < 0) throw Problem{detail::FileMessage(messages::kCannotOpen, name, errno)};
            fd = owned_.get();
        }
        struct stat st {};
        if (fstat(fd, &st) != 0) throw Problem{detail::FileMessage(messages::kCannotOpen, name, errno)};
        if (S_ISDIR(st.st_mode)) throw Problem{detail::FileMessage(messages::kCannotOpen, name, EISDIR)};
        // Standard input may stand anywhere in its file: only a file opened
        // here is read by offset.
        regular_ = S_ISREG(st.st_mode) && name != "-";
        size_ = st.st_size;
        // A compressed file has no offsets to bisect: it is read in order, decompressed.
        if (regular_) {
            char head[kCompressionPeekBytes];
            const ssize_t got = pread(fd, head, sizeof head, 0);
            if (got > 0 && CompressionOf(std::string_view(head, static_cast<std::size_t>(got))) != Compression::None)
                regular_ = false;
        }
    }
    // A message for the input, said as it is.
    struct Problem {
        std::string text;
    };

    int Fd() const { return owned_.get() >= 0 ? owned_.get() : STDIN_FILENO; }
    bool Regular() const { return regular_; }
    std::int64_t Size() const { return size_; }
    const std::string& Name() const { return name_; }
    // The name as -H writes it before each line, as grep writes it.
    std::string Prefix() const { return (name_ == "-" ? std::string("(standard input)") : name_) + ":"; }

private:
    std::string name_;
    UniqueFd owned_;
    bool regular_ = false;
    std::int64_t size_ = 0;
};

// Writes the lines of records, converted by the rule or as they are.
class RecordWriter {
public:
    RecordWriter(OutputBuffer& out, StampConverter& rule, bool raw) : out_(out), rule_(rule), raw_(raw) {}

    void Write(const RecordReader::Line& line, std::string_view prefix) {
        if (!prefix.empty()) out_.Append(prefix);
        if (raw_ || !line.starts) {
            out_.Append(line.bytes);
            return;
        }
        if (rule_.Options().rule == StampRule::Any) {
            scratch_.clear();
            rule_.AppendLine(scratch_, line.bytes);
            out_.Append(scratch_);
            return;
        }
        // The bytes before the stamp, its text and the rest, after one bounds check.
        const std::string_view bytes = line.bytes;
        const FoundStamp& stamp = line.stamp;
        const std::size_t from = rule_.From(stamp);
        const std::size_t rest = bytes.size() - stamp.end;
        char text[MaxStampTextBytes];
        char* at = out_.Room(from + MaxStampTextBytes + rest);
        char* const to = at != nullptr ? at + from : text;
        const std::size_t size = rule_.Options().rule == StampRule::Head10
                                     ? Head10Stamps::Write(rule_.Texts(), bytes.data(), stamp, to)
                                     : rule_.WriteStamp(bytes, stamp, to);
        if (at != nullptr) {
            std::memcpy(at, bytes.data(), from);
            std::memcpy(at + from + size, bytes.data() + stamp.end, rest);
            out_.Commit(from + size + rest);
            return;
        }
        out_.Append(bytes.data(), from);
        out_.Append(text, size);
        out_.Append(bytes.data() + stamp.end, rest);
    }

private:
    OutputBuffer& out_;
    StampConverter& rule_;
    bool raw_;
    std::string scratch_;
};

// Counts of records per interval, by the interval's start.
class Histogram {
public:
    Histogram(std::int64_t interval, const StampOptions& zone) : interval_(interval), zone_(zone) {}

    void Count(StampTime time) {
        // Most records fall in the interval of the record before.
        if (time.seconds >= lastFrom_ && time.seconds < lastTo_) {
            ++*lastCount_;
            return;
        }
        CountElsewhere(time);
    }

    void Write(OutputBuffer& out, int barColumns) const {
        if (counts_.empty()) return;
        std::uint64_t most = 0;
        for (const auto& [start, count] : counts_) most = std::max(most, count);
        const std::size_t countWidth = std::to_string(most).size();
        const std::int64_t first = counts_.begin()->first;
        const std::int64_t last = counts_.rbegin()->first;
        auto next = counts_.begin();
        std::string line;
        for (std::int64_t start = first;; start += interval_) {
            std::uint64_t count = 0;
            if (next != counts_.end() && next->first == start) count = (next++)->second;
            // An interval a summer time's start skips whole is no interval.
            if (count == 0 && zone_.zone && !zone_.zone->FromLocal(start) &&
                !zone_.zone->FromLocal(start + interval_ - 1))
                continue;
            char text[BeijingTextBytes];
            tavrolin::detail::WriteBeijingSecondsText(start, ':', text);
            line.assign(text, BeijingTextBytes);
            line += '\t';
            const std::string number = std::to_string(count);
            line += number;
            if (barColumns > 0) {
                // The bar starts in one column on every line, after the widest count.
                const auto used = static_cast<std::int64_t>(BeijingTextBytes + 8 + countWidth + 1);
                const auto room = static_cast<std::uint64_t>(std::max<std::int64_t>(1, barColumns - used));
                line.append(countWidth - number.size() + 1, ' ');
                line.append(static_cast<std::size_t>(count * room / most), '#');
            }
            line += '\n';
            out.Append(line);
            if (start == last) break;
        }
    }

private:
    void CountElsewhere(StampTime time) {
        // The zone's offset and how long it holds.
        Zone::Span span{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                        zone_.zoneOffsetSeconds};
        if (zone_.zone) span = zone_.zone->SpanAt(time.seconds);
        // Intervals start at whole multiples of the interval on the zone's
        // clock, so 1d starts at midnight, 1h on the hour, 5m at :00, :05 ...
        const std::int64_t start = FloorDiv(time.seconds + span.offsetSeconds, interval_) * interval_;
        lastCount_ = &counts_.try_emplace(start, 0).first->second;
        lastFrom_ = std::max(start - span.offsetSeconds, span.begin);
        lastTo_ = std::min(start + interval_ - span.offsetSeconds, span.end);
        ++*lastCount_;
    }

    std::int64_t interval_;
    const StampOptions& zone_;
    std::map<std::int64_t, std::uint64_t> counts_;  // by the interval's start on the zone's clock
    // The interval counted last, in Unix seconds [lastFrom_, lastTo_).
    std::int64_t lastFrom_ = 0;
    std::int64_t lastTo_ = 0;
    std::uint64_t* lastCount_ = nullptr;
};

// The terminal's width when standard output is one and it is written (not -o).
int BarColumns(bool toStdout) {
    if (!toStdout || isatty(STDOUT_FILENO) != 1) return 0;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// A merge keeps one descriptor per input open: the soft limit is raised as
// far as the hard one allows.
void RaiseOpenFileLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    (void)setrlimit(RLIMIT_NOFILE, &limit);
}

class TimedRun {
public:
    TimedRun(const StampOptions& stamps, const TimeOptions& time, Console& console)
        : rule_(stamps, kOutputTimeSep), time_(time), console_(console) {}

    // Runs the mode into `out`; false when some input failed.
    // `writes` tells whether a descriptor reads what is being written.
    bool Into(const std::vector<std::string>& inputs, OutputBuffer& out, std::function<bool(int)> writes,
              bool toStdout) {
        writes_ = std::move(writes);
        if (time_.histogramSeconds > 0) {
            Histogram histogram(time_.histogramSeconds, rule_.Options());
            for (const auto& name : inputs)
                Each(name, kReadBytes, [&](RecordReader& reader, const TimedInput& input) {
                    if (!time_.Cuts() && rule_.Options().rule != StampRule::Any) {
                        // Every record counts: only the stamps are looked at.
                        if (rule_.Options().rule == StampRule::Head10) CountAll<Head10Stamps>(input, histogram);
                        else CountAll<HeadStamps>(input, histogram);
                        return;
                    }
                    RecordReader::Line line;
                    while (reader.Next(line))
                        if (line.starts) histogram.Count(line.time);
                });
            histogram.Write(out, BarColumns(toStdout));
            return ok_;
        }
        RecordWriter writer(out, rule_, time_.raw);
        if (time_.merge) return Merge(inputs, writer);
        for (const auto& name : inputs)
            Each(name, kReadBytes, [&](RecordReader& reader, const TimedInput& input) {
                const std::string prefix = time_.withFilename ? input.Prefix() : std::string();
                // Once the rest of a regular file is known to be in range, it is
                // converted as the batch converts a file, without looking at its records.
                const bool handOver = input.Regular() && prefix.empty() && !time_.raw;
                RecordReader::Line line;
                while (reader.Next(line)) {
                    writer.Write(line, prefix);
                    if (handOver && line.starts && reader.RestInRange()) {
                        ConvertRest(input.Fd(), reader.Offset(), out);
                        break;
                    }
                }
            });
        return ok_;
    }

private:
    // Counts every record of the input, looking only at the start of each
    // line. The blocks are read ahead on a thread of their own for a regular
    // file (see BlockReader); a line's start cut by a block's end is carried
    // in front of the next block, and a longer line is decided by its start
    // and skipped to its LF.
    template <typename Stamps>
    void CountAll(const TimedInput& input, Histogram& histogram) {
        static_assert(Stamps::kSettleBytes < detail::kCarrySlack);
        const std::span<char> area = StreamBuffer();
        const std::unique_ptr<ByteSource> source = OpenByteSource(input.Fd(), input.Name());
        BlockReader blocks(*source, area, detail::kCarrySlack);
        const auto count = [&histogram](const char* begin, const char* end) {
            FoundStamp found;
            if (Stamps::Find(std::string_view(begin, static_cast<std::size_t>(end - begin)), found))
                histogram.Count(found.time);
        };
        char carry[detail::kCarrySlack];
        std::size_t carried = 0;
        bool skipping = false;  // inside a line whose start has been counted
        for (;;) {
            const std::span<char> block = blocks.Next();
            if (block.empty()) break;
            const char* p = block.data();
            const char* const end = p + block.size();
            if (skipping) {
                const char* const at = FindBreak(p, end);
                if (at == end) continue;
                p = at + 1;
                skipping = false;
            } else if (carried > 0) {
                std::memcpy(block.data() - carried, carry, carried);
                p = block.data() - carried;
                carried = 0;
            }
            // A line ends at a CR or an LF; the empty line between the two
            // of a CR LF has no stamp and counts nothing.
            for (const char* at = FindBreak(p, end); at != end; at = FindBreak(p, end)) {
                count(p, at);
                p = at + 1;
            }
            const auto rest = static_cast<std::size_t>(end - p);
            if (rest > Stamps::kSettleBytes) {
                // Its start decides: the bytes after it cannot change the stamp.
                count(p, p + Stamps::kSettleBytes + 1);
                skipping = true;
            } else {
                std::memcpy(carry, p, rest);
                carried = rest;
            }
        }
        // A last line without a break keeps a CR at its end as its own byte.
        if (carried > 0) {
            FoundStamp found;
            if (Stamps::Find(std::string_view(carry, carried), found)) histogram.Count(found.time);
        }
    }

    std::span<char> StreamBuffer() {
        constexpr std::size_t kBlockBytes = std::size_t{640} << 10;
        constexpr std::size_t kBufferBytes = StreamBufferBytes(kBlockBytes);
        if (!streamBuffer_) streamBuffer_.emplace(kBufferBytes);
        return {streamBuffer_->get(), kBufferBytes};
    }

    void ConvertRest(int fd, std::int64_t offset, OutputBuffer& out) {
        if (lseek(fd, offset, SEEK_SET) != offset) throw EStreamError("Stream read error", errno);
        ConvertStream(fd, StreamBuffer(), out, rule_.Options());
    }

    RecordReader::Warn Warner() {
        return [this](const std::string& text) { console_.Say(text); };
    }

    // Opens one input and reads it with `read`; its failures are said.
    template <typename Read>
    void Each(const std::string& name, std::size_t bufferBytes, Read read) {
        Reading(name, [&] {
            TimedInput input(name);
            CheckNotOutput(input);
            RecordReader reader(name, input.Fd(), input.Regular(), input.Size(), rule_, time_, bufferBytes, Warner());
            read(reader, input);
            if (reader.Inexact()) ok_ = false;
        });
    }

    // Runs `read` over input `name`; a failure to open or read it is said
    // and fails the run, which goes on with the other inputs. A failed write
    // ends it. True when `read` ran through.
    template <typename Read>
    bool Reading(const std::string& name, Read read) {
        try {
            read();
            return true;
        } catch (const TimedInput::Problem& e) {
            console_.Say(e.text);
        } catch (const LineTooLong&) {
            const std::string what = name == "-" ? std::string("standard input") : "file " + detail::ShownName(name);
            console_.Say("Cannot read " + what +
                         ": a line is longer than 64 MiB, the most --since, --until, --merge and --histogram hold "
                         "(tavrolin-cli without them converts lines of any length).");
        } catch (const EWriteError&) {
            throw;
        } catch (const EStreamError& e) {
            console_.Say(detail::ReadMessage(name, e));
        }
        ok_ = false;
        return false;
    }

    // Read while written, the output would give new bytes for old and,
    // appended to, never end.
    void CheckNotOutput(const TimedInput& input) const {
        if (writes_(input.Fd()))
            throw TimedInput::Problem{
                ErrorDisplayText(FormatMessage("input file %s is the output file", detail::ShownName(input.Name())))};
    }

    // One input of a merge: its reader and the line that starts its next record.
    struct Source {
        std::unique_ptr<TimedInput> input;
        std::unique_ptr<RecordReader> reader;
        RecordReader::Line line;
        std::string prefix;
        std::size_t index = 0;
    };

    bool Pull(Source& source) {
        bool more = false;
        Reading(source.input->Name(), [&] { more = source.reader->Next(source.line); });
        return more;
    }

    bool Merge(const std::vector<std::string>& inputs, RecordWriter& writer) {
        RaiseOpenFileLimit();
        const std::size_t bufferBytes = std::clamp(kMergeBytes / std::max<std::size_t>(inputs.size(), 1), kMinReadBytes,
                                                   kReadBytes);
        std::vector<Source> sources;
        sources.reserve(inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            Reading(inputs[i], [&] {
                Source source;
                source.input = std::make_unique<TimedInput>(inputs[i]);
                CheckNotOutput(*source.input);
                source.reader = std::make_unique<RecordReader>(inputs[i], source.input->Fd(), source.input->Regular(),
                                                               source.input->Size(), rule_, time_, bufferBytes,
                                                               Warner(), false);
                source.prefix = time_.withFilename ? source.input->Prefix() : std::string();
                source.index = i;
                sources.push_back(std::move(source));
            });
        }
        // The record that comes first: one without a time before every time,
        // equal times in the order the inputs were given.
        const auto later = [&sources](std::size_t a, std::size_t b) {
            const auto& x = sources[a].line;
            const auto& y = sources[b].line;
            if (x.timed != y.timed) return x.timed;
            if (x.timed && x.time != y.time) return y.time < x.time;
            return b < a;
        };
        std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heads(later);
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (Pull(sources[i])) heads.push(i);
        while (!heads.empty()) {
            const std::size_t i = heads.top();
            heads.pop();
            Source& source = sources[i];
            // The input's records while none of another comes first (records
            // of one second come in runs), each up to the line that starts the
            // next.
            bool more = true;
            do {
                do {
                    writer.Write(source.line, source.prefix);
                    more = Pull(source);
                } while (more && !source.line.starts);
            } while (more && (heads.empty() || later(heads.top(), i)));
            if (more) heads.push(i);
        }
        for (const Source& source : sources)
            if (source.reader->Inexact()) ok_ = false;
        return ok_;
    }

    StampConverter rule_;
    TimeOptions time_;
    Console& console_;
    std::function<bool(int)> writes_;
    std::optional<IoMemory> streamBuffer_;  // read blocks for ConvertRest
    bool ok_ = true;
};

}  // namespace

int RunTimed(const std::vector<std::string>& inputs, const std::string& outputPath, const StampOptions& stamps,
             const TimeOptions& time, Console& console) {
    static const std::vector<std::string> kStandardInput{"-"};
    const auto& names = inputs.empty() ? kStandardInput : inputs;
    TimedRun run(stamps, time, console);
    if (outputPath.empty() || outputPath == "-") {
        const bool ok = run.Into(
            names, console.Out(), [](int fd) { return SameRegularFile(fd, STDOUT_FILENO); }, true);
        console.Out().Flush();
        return ok ? kExitOk : kExitFailed;
    }
    if (!detail::CheckInputs(names, console)) return kExitFailed;
    return detail::WriteToFile(outputPath, console, [&](OutputFile& file, OutputBuffer& out) {
        return run.Into(
            names, out, [&file](int fd) { return file.Writes(fd); }, false);
    });
}

}  // namespace tavrolin::cli
