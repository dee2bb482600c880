#pragma once
// The records of a list counted by interval of time, with their levels, in a
// fixed number of bins: when a record falls outside the bins' range, the bins
// merge into coarser ones (each width a multiple of the one before), so the
// memory stays the same whatever the list's length or span.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tavrolin/log_level.h"

namespace tavrolin::toolkit {

// The records of one interval.
struct TimelineBin {
    std::uint64_t records = 0;
    std::uint64_t warnings = 0;  // WARN, WARNING
    std::uint64_t errors = 0;    // ERROR, FATAL

    void Add(const TimelineBin& other) {
        records += other.records;
        warnings += other.warnings;
        errors += other.errors;
    }
    friend bool operator==(const TimelineBin&, const TimelineBin&) = default;
};

// Intervals start at multiples of their width in Beijing time, so that a day
// runs from Beijing's midnight.
inline constexpr std::int64_t kTimelineZoneSeconds = 8 * 3600;

class TimelineCounts {
public:
    static constexpr std::size_t kDefaultBins = 4096;

    // `bins`: how many are kept (at least 8; fewer for tests).
    explicit TimelineCounts(std::size_t bins = kDefaultBins);

    // Counts a record at `seconds` (Unix time) of `level`.
    void Add(std::int64_t seconds, LogLevel level) {
        const std::int64_t local = seconds + kTimelineZoneSeconds;
        if (local >= lastFrom_ && local < lastTo_) {
            Count(*last_, level);
        } else {
            AddOutside(local, level);
        }
        Count(total_, level);
        if (local < minLocal_) minLocal_ = local;
        if (local > maxLocal_) maxLocal_ = local;
    }

    // Takes back a record counted by Add (its line turned out longer: a
    // file's last line that grew). The first and last times stay.
    void Remove(std::int64_t seconds, LogLevel level);
    // Adds the records of `other` (counted elsewhere, as a part of the same
    // list): each of its bins goes whole to one of these, coarser when it is.
    void Add(const TimelineCounts& other);
    // No record counted, the bins' layout kept.
    void Clear();

    // The width of a kept bin, in seconds.
    std::int64_t Width() const { return width_; }
    // Every record counted, by level.
    const TimelineBin& Total() const { return total_; }
    // The first and last record's times (Unix seconds); none before the first record.
    std::optional<std::int64_t> First() const;
    std::optional<std::int64_t> Last() const;
    // The records of [from, from + step) (Unix seconds), `step` a multiple of
    // Width() and `from` such an interval's start: what a bar of the strip shows.
    TimelineBin Sum(std::int64_t from, std::int64_t step) const;
    // The bins of `step` seconds from the one holding `from` on, `count` of them.
    std::vector<TimelineBin> Bars(std::int64_t from, std::int64_t step, std::size_t count) const;
    // The bytes held, the same from the first record on.
    std::size_t MemoryBytes() const { return bins_.capacity() * sizeof(TimelineBin); }

private:
    static void Count(TimelineBin& bin, LogLevel level) {
        ++bin.records;
        if (level == LogLevel::Warning) ++bin.warnings;
        if (level == LogLevel::Error || level == LogLevel::Fatal) ++bin.errors;
    }
    void AddOutside(std::int64_t local, LogLevel level);
    // Lays the bins out again so that [low, high] (local seconds) fits,
    // with a width coarser than now when it must; `below`: the range grew
    // downwards, so room is left below it.
    void Relayout(std::int64_t low, std::int64_t high, bool below, std::int64_t minWidth = 1);
    void Remember(std::size_t index);
    // Adds `bin`, of `width` seconds from `start` (local seconds).
    void AddBin(std::int64_t start, std::int64_t width, const TimelineBin& bin);
    void Touch(std::size_t index) {
        usedLow_ = std::min(usedLow_, index);
        usedHigh_ = std::max(usedHigh_, index);
    }

    std::vector<TimelineBin> bins_;
    std::int64_t width_ = 1;
    std::int64_t origin_ = 0;  // local seconds where bin 0 starts, a multiple of width_
    std::int64_t minLocal_ = INT64_MAX;
    std::int64_t maxLocal_ = INT64_MIN;
    TimelineBin total_;
    // The bins that may hold records: [usedLow_, usedHigh_], empty when low > high.
    std::size_t usedLow_ = SIZE_MAX;
    std::size_t usedHigh_ = 0;
    // The bin the last record went to, and its range: a sorted log's next
    // record goes there without a division.
    TimelineBin* last_ = nullptr;
    std::int64_t lastFrom_ = 0;
    std::int64_t lastTo_ = 0;
};

// The smallest round interval (1, 2, 5, 10, 15, 20, 30 s, 1, 2, 5, 10, 15,
// 20, 30 min, 1, 2, 3, 6, 12 h, 1 d, then whole days) of at least `wanted`
// seconds that is a multiple of `width`, the counts' bin width.
std::int64_t TimelineStep(std::int64_t wanted, std::int64_t width);
// The start (Unix seconds) of the interval of `step` that holds `seconds`.
std::int64_t TimelineFloor(std::int64_t seconds, std::int64_t step);

}  // namespace tavrolin::toolkit
