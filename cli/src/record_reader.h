#pragma once
// One input's lines grouped into records by their stamps, and kept to a
// range of time: a regular file is entered where the range starts, found by
// bisecting byte offsets, and every input is left as soon as the rest can
// hold no record of the range, as far as the records' disorder allows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fd_byte_source.h"
#include "line_reader.h"
#include "time_options.h"
#include "tavrolin/stamps.h"

namespace tavrolin::cli {

class RecordReader {
public:
    struct Line {
        std::string_view bytes;       // with its break
        bool starts = false;          // a stamped line, the first of its record
        bool timed = false;           // the record has a time (false before a file's first stamp)
        StampTime time;               // the record's time, when timed
        StampConverter::Found stamp;  // where the stamp is, when starts
    };
    // Receives a warning's text (the caller puts it on standard error).
    using Warn = std::function<void(const std::string&)>;

    // `fd` is read from where it stands; a regular file of `size` bytes is
    // read with pread and may be entered past its start. Without
    // `mayStartOver` (a merge, whose other inputs are written alongside) a
    // reader that finds disorder never starts over from the file's start.
    RecordReader(std::string name, int fd, bool regular, std::int64_t size, const StampConverter& rule,
                 const TimeOptions& options, std::size_t bufferBytes, Warn warn, bool mayStartOver = true);

    // The next line of a record in range; false at the end. Valid until the
    // next call. A read failure throws EStreamError.
    bool Next(Line& line);
    // Whether the output could not be kept exact: records before the part
    // read fell in the range after lines had been handed out.
    bool Inexact() const { return inexact_; }
    // Whether every byte after the last line handed out is in range, by the
    // disorder allowed: no --until, and a record read at least the disorder
    // past --since. The rest may then be converted without looking at it.
    bool RestInRange() const {
        return trusting_ && !options_.until && options_.since && latest_ &&
               *latest_ >= AddSeconds(*options_.since, options_.disorderSeconds);
    }
    // The offset in a regular file of the first byte not handed out.
    std::int64_t Offset() const { return start_ + static_cast<std::int64_t>(lines_->Offset()); }

private:
    // The first stamped line at or after the line after `offset` (the line
    // at 0 when 0): its offset and time, or none before the end.
    std::optional<std::pair<std::int64_t, StampTime>> Probe(std::int64_t offset) const;
    // The offset of a stamped line whose time is before `target`, late in the
    // file; 0 when none is found.
    std::int64_t Seek(StampTime target) const;
    void OpenAt(std::int64_t offset);
    // Lines in [0, start_): counted when a message needs the line's number.
    std::uint64_t LinesBeforeStart();
    // Whether a record of [0, start_) falls in the range.
    bool RangeBeforeStart();
    // A record earlier than the latest by more than the disorder allows; true
    // when reading starts over from the file's start.
    bool Disorder(StampTime time);
    bool InRange(StampTime time) const {
        return (!options_.since || time >= *options_.since) && (!options_.until || time < *options_.until);
    }

    std::string name_;
    int fd_;
    bool regular_;
    std::int64_t size_;
    const StampConverter& rule_;
    TimeOptions options_;
    std::size_t bufferBytes_;
    Warn warn_;

    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<LineReader> lines_;
    std::int64_t start_ = 0;
    std::optional<std::uint64_t> linesBeforeStart_;
    std::uint64_t linesRead_ = 0;
    bool recordSeen_ = false;  // a stamped line has been read
    bool inRange_ = false;     // the current record is handed out
    bool timed_ = false;
    StampTime time_;
    std::optional<StampTime> latest_;  // the latest time read
    bool trusting_ = true;             // reading may stop before the end
    bool warned_ = false;
    bool handedOut_ = false;
    bool inexact_ = false;
    bool ended_ = false;
    bool mayStartOver_ = true;
};

// A time as messages and the histogram show it: "yyyy-mm-dd hh:nn:ss" in the
// zone, and the fraction of a second when there is one.
std::string TimeText(StampTime time, const StampOptions& zone);
// A duration as the options take it: "5m", "90s", "0".
std::string DurationText(std::int64_t seconds);

}  // namespace tavrolin::cli
