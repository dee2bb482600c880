// The timeline's bins: a record outside them, the bins laid out again
// (coarser when the span needs it), and their sums by a round interval.

#include "tavrolin/text/timeline_counts.h"

#include <algorithm>
#include <array>

namespace tavrolin::toolkit {
namespace {

// Kept bin widths: each a multiple of the one before, so that bins merge
// whole; past a day they double.
constexpr std::array<std::int64_t, 13> kWidths = {1, 2, 10, 20, 60, 120, 600, 1200, 3600, 7200, 21600, 43200, 86400};

// Division rounded down, where C++ rounds towards zero: -1 by 60 gives -1, not 0. Times before an
// origin thus get a negative index instead of sharing bin 0. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The next wider bin: 7200 gives 21600, and 86400 gives 172800. Each result is a multiple of the
// width passed in, provided that width came from this chain.
std::int64_t NextWidth(std::int64_t width) {
    for (const std::int64_t w : kWidths) {
        if (w > width) return w;
    }
    return width * 2;
}

}  // namespace

// At least 8 bins, so that the eighth kept free below a first record is one bin or more.
TimelineCounts::TimelineCounts(std::size_t bins) : bins_(std::max<std::size_t>(bins, 8)) {}

// Times are kept shifted by the zone; the shift is taken off again for the caller.
std::optional<std::int64_t> TimelineCounts::First() const {
    if (total_.records == 0) return std::nullopt;
    return minLocal_ - kTimelineZoneSeconds;
}

std::optional<std::int64_t> TimelineCounts::Last() const {
    if (total_.records == 0) return std::nullopt;
    return maxLocal_ - kTimelineZoneSeconds;
}

// Keeps the bin just used with its span, lastTo_ excluded: index 3 at origin 1200 and width 10
// spans 1230 to 1240. Whatever moves or empties the bins must reset all three fields.
void TimelineCounts::Remember(std::size_t index) {
    last_ = &bins_[index];
    lastFrom_ = origin_ + static_cast<std::int64_t>(index) * width_;
    lastTo_ = lastFrom_ + width_;
}

void TimelineCounts::AddOutside(std::int64_t local, LogLevel level) {
    const auto count = static_cast<std::int64_t>(bins_.size());
    if (total_.records == 0) {
        // Room below the first record for those a little earlier (jitter).
        origin_ = (FloorDiv(local, width_) - count / 8) * width_;
    } else {
        // With 80 bins of width 1, a first record at 1000 sets the origin to 990. A later one at
        // 1070 has index 80, one past the end, and forces a new layout.
        const std::int64_t index = FloorDiv(local - origin_, width_);
        if (index < 0 || index >= count)
            Relayout(std::min(local, minLocal_), std::max(local, maxLocal_), local < origin_);
    }
    // Worked out afresh, since a new layout changes both origin and width.
    const auto index = static_cast<std::size_t>(FloorDiv(local - origin_, width_));
    Count(bins_[index], level);
    Touch(index);
    Remember(index);
}

// Lays the bins out so that low and high, both included, fall inside. The width only grows, and
// the origin is a multiple of it, so each old bin lands whole in one new bin: at width 120, the
// old 60-second bins at 120 and 180 both go to the one at 120.
void TimelineCounts::Relayout(std::int64_t low, std::int64_t high, bool below, std::int64_t minWidth) {
    const auto count = static_cast<std::int64_t>(bins_.size());
    std::int64_t width = width_;
    while (width < minWidth) width = NextWidth(width);
    while (FloorDiv(high, width) - FloorDiv(low, width) + 1 > count) width = NextWidth(width);
    const std::int64_t used = FloorDiv(high, width) - FloorDiv(low, width) + 1;
    // Not negative, as the loop above widened until the range fits. With 80 bins and 60 used,
    // growing down leaves 10 free below.
    const std::int64_t spare = count - used;
    // Growing down, half the spare bins go below; growing up, the start
    // stays where it was when it can, so that bins below are not lost to
    // jitter again and again.
    std::int64_t first = FloorDiv(low, width) - (below ? spare / 2 : 0);
    if (!below) {
        const std::int64_t kept = FloorDiv(origin_, width);
        if (kept <= FloorDiv(low, width) && FloorDiv(high, width) - kept < count) first = kept;
    }
    std::vector<TimelineBin> bins(bins_.size());
    const std::int64_t origin = first * width;
    const std::size_t low0 = usedLow_, high0 = usedHigh_;
    // An empty range has its low end above its high end; Touch builds it again as bins are filled.
    usedLow_ = SIZE_MAX;
    usedHigh_ = 0;
    for (std::size_t i = low0; i <= high0 && i < bins_.size(); ++i) {
        if (bins_[i].records == 0) continue;
        const std::int64_t start = origin_ + static_cast<std::int64_t>(i) * width_;
        const auto to = static_cast<std::size_t>(FloorDiv(start - origin, width));
        bins[to].Add(bins_[i]);
        Touch(to);
    }
    bins_.swap(bins);
    width_ = width;
    origin_ = origin;
    // last_ pointed into the storage just swapped out, which is freed on return.
    last_ = nullptr;
    lastFrom_ = lastTo_ = 0;
}

// Takes in a bin of another count, its start in zone-shifted seconds. Totals and the earliest and
// latest times are left to Add.
void TimelineCounts::AddBin(std::int64_t start, std::int64_t width, const TimelineBin& bin) {
    const auto count = static_cast<std::int64_t>(bins_.size());
    const bool empty = usedLow_ > usedHigh_;
    if (empty) {
        while (width_ < width) width_ = NextWidth(width_);
        origin_ = (FloorDiv(start, width_) - count / 8) * width_;
    }
    const std::int64_t last = start + width - 1;
    // A bin wider than these cannot be split, as its records' seconds are not kept, so these are
    // widened to it instead.
    if (width_ < width || start < origin_ || FloorDiv(last - origin_, width_) >= count) {
        // The range of the bins that hold records, and this one.
        const std::int64_t usedFrom = origin_ + static_cast<std::int64_t>(usedLow_) * width_;
        const std::int64_t usedTo = origin_ + static_cast<std::int64_t>(usedHigh_ + 1) * width_ - 1;
        // The range comes from the bins, because minLocal_ and maxLocal_ do not cover the bins
        // added so far until Add ends. For an empty count usedFrom and usedTo mean nothing and are
        // passed over.
        Relayout(empty ? start : std::min(usedFrom, start), empty ? last : std::max(usedTo, last), start < origin_,
                 width);
    }
    const auto index = static_cast<std::size_t>(FloorDiv(start - origin_, width_));
    bins_[index].Add(bin);
    Touch(index);
}

void TimelineCounts::Add(const TimelineCounts& other) {
    if (other.total_.records == 0) return;
    for (std::size_t i = other.usedLow_; i <= other.usedHigh_ && i < other.bins_.size(); ++i) {
        if (other.bins_[i].records == 0) continue;
        AddBin(other.origin_ + static_cast<std::int64_t>(i) * other.width_, other.width_, other.bins_[i]);
    }
    total_.Add(other.total_);
    minLocal_ = std::min(minLocal_, other.minLocal_);
    maxLocal_ = std::max(maxLocal_, other.maxLocal_);
    last_ = nullptr;
    lastFrom_ = lastTo_ = 0;
}

// Empties only the used range, which keeps it cheap for a count reused after each stretch. The
// width stays as grown; the next record sets the origin anew.
void TimelineCounts::Clear() {
    for (std::size_t i = usedLow_; i <= usedHigh_ && i < bins_.size(); ++i) bins_[i] = {};
    usedLow_ = SIZE_MAX;
    usedHigh_ = 0;
    total_ = {};
    minLocal_ = INT64_MAX;
    maxLocal_ = INT64_MIN;
    last_ = nullptr;
    lastFrom_ = lastTo_ = 0;
}

// Takes back one record, which needs the level it was added with. Times outside the bins are
// ignored, and no counter goes below zero. The earliest and latest times stay as they were.
void TimelineCounts::Remove(std::int64_t seconds, LogLevel level) {
    const std::int64_t index = FloorDiv(seconds + kTimelineZoneSeconds - origin_, width_);
    if (total_.records == 0 || index < 0 || index >= static_cast<std::int64_t>(bins_.size())) return;
    const auto take = [level](TimelineBin& bin) {
        if (bin.records == 0) return;
        --bin.records;
        if (level == LogLevel::Warning && bin.warnings > 0) --bin.warnings;
        if ((level == LogLevel::Error || level == LogLevel::Fatal) && bin.errors > 0) --bin.errors;
    };
    take(bins_[static_cast<std::size_t>(index)]);
    take(total_);
}

// Bins that the interval only partly covers count whole: at origin 0 and width 60, the local span
// 90 to 150 sums bins 1 and 2, that is 60 to 180. The sum is exact when both ends lie on bin
// edges.
TimelineBin TimelineCounts::Sum(std::int64_t from, std::int64_t step) const {
    TimelineBin sum;
    if (total_.records == 0) return sum;
    const auto count = static_cast<std::int64_t>(bins_.size());
    const std::int64_t local = from + kTimelineZoneSeconds;
    const std::int64_t first = std::max<std::int64_t>(0, FloorDiv(local - origin_, width_));
    const std::int64_t end = std::min(count, FloorDiv(local + step - origin_ + width_ - 1, width_));
    for (std::int64_t i = first; i < end; ++i) sum.Add(bins_[static_cast<std::size_t>(i)]);
    return sum;
}

// The first bar starts at from rounded down to the step. The step should be a multiple of the bin
// width, as TimelineStep gives, since a bin is not shared between two bars.
std::vector<TimelineBin> TimelineCounts::Bars(std::int64_t from, std::int64_t step, std::size_t count) const {
    std::vector<TimelineBin> bars(count);
    if (total_.records == 0 || step <= 0) return bars;
    const std::int64_t start = TimelineFloor(from, step) + kTimelineZoneSeconds;
    // One walk over the kept bins, each added to the bar its start is in.
    for (std::size_t i = 0; i < bins_.size(); ++i) {
        if (bins_[i].records == 0) continue;
        const std::int64_t bar = FloorDiv(origin_ + static_cast<std::int64_t>(i) * width_ - start, step);
        if (bar >= 0 && bar < static_cast<std::int64_t>(count)) bars[static_cast<std::size_t>(bar)].Add(bins_[i]);
    }
    return bars;
}

// The smallest listed step that is no less than wanted and a multiple of the bin width: wanted 12
// at width 10 passes over 15 and gives 20.
std::int64_t TimelineStep(std::int64_t wanted, std::int64_t width) {
    static constexpr std::int64_t kSteps[] = {1,   2,   5,    10,   15,   20,   30,    60,    120,   300,
                                              600, 900, 1200, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    for (const std::int64_t step : kSteps) {
        if (step >= wanted && step % width == 0) return step;
    }
    // Whole days, a multiple of the width too.
    const std::int64_t unit = width % 86400 == 0 ? width : 86400;
    // Rounds up to whole units: wanted 100000 at width 21600 gives 172800. The lower limit of 1
    // keeps the step above zero when wanted is zero or less.
    return std::max<std::int64_t>(1, (wanted + unit - 1) / unit) * unit;
}

// Rounds down in the zone's own time, so that a step of a day starts at that zone's midnight.
std::int64_t TimelineFloor(std::int64_t seconds, std::int64_t step) {
    const std::int64_t local = seconds + kTimelineZoneSeconds;
    return FloorDiv(local, step) * step - kTimelineZoneSeconds;
}

}  // namespace tavrolin::toolkit
