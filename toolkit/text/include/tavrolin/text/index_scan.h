#pragma once
// The index scan of a loaded file: its bytes read a stretch at a time, its
// line starts found into the line index and published every few MiB, with
// what the scan learnt on the way (whether it is all UTF-8, its longest
// line), so that the list shows the lines found while the scan goes on.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrolin/text/line_index.h"
#include "tavrolin/text/shared_timeline.h"

namespace tavrolin::toolkit {

// What a scan carries from one stretch of bytes to the next.
struct ScanState {
    bool utf8 = true;             // every byte validated so far is UTF-8
    bool tooLong = false;         // the index could not take a block of lines
    std::uint64_t lineStart = 0;  // where the open line starts
    std::uint64_t scanned = 0;    // the bytes before are scanned for breaks
    std::uint64_t validated = 0;  // the bytes before are checked as UTF-8
    std::size_t longest = 0;      // the longest line so far, in bytes
    // The UTF-8 check left to the caller: ScanBytes then sets `toCheck` to
    // the bytes it would have checked (empty when none), whole characters.
    bool checkAside = false;
    std::string_view toCheck;
};
// Scans the `length` bytes at `data`, the file's bytes from offset `base`
// (at most state.validated), from state.scanned for line breaks (LF, CR LF,
// a lone CR) into `index`, and checks them as UTF-8 while state.utf8 holds;
// `last`: they run to the file's end. Returns the offset the next bytes must
// start from: past them, or a little before when a CR or a character is cut
// at their end (the scan takes it up with the next bytes), or where a line
// ends that the index cannot take (state.tooLong).
std::uint64_t ScanBytes(const char* data, std::uint64_t base, std::size_t length, bool last, LineIndex& index,
                        ScanState& state);

class IndexScan {
public:
    // The file's bytes [at, at + length), read by the source (into `buffer`
    // when not from its mapping).
    using Read = std::function<const char*(FileOffset at, std::size_t length, std::vector<char>& buffer)>;
    // Called before each publication of the lines found up to `upTo`;
    // `final` with the last.
    using Publishing = std::function<void(std::uint64_t upTo, bool final)>;

    // Scans a file of `size` bytes into `index`.
    IndexScan(LineIndex& index, std::uint64_t size) : index_(index), size_(size), known_(size) {}
    // Reads `readSize` bytes at a time (at least 8).
    void SetReadSize(std::size_t bytes) { readSize_ = std::max<std::size_t>(bytes, 8); }
    // Checks UTF-8 on a thread beside the scan from files of this size on.
    void SetCheckAsideFrom(std::uint64_t bytes) { checkAsideFrom_ = bytes; }
    // A file still being written (grow(known, wait, ended): the bytes written
    // now, at least `known`; with `wait`, once there are more than `known`,
    // the writing ended or the scan is stopped; `ended`: no more will come).
    // The scan then goes on to the end of the writing, not of `size`.
    using Grow = std::function<std::uint64_t(std::uint64_t known, bool wait, bool& ended)>;
    void SetGrowth(Grow grow) { grow_ = std::move(grow); }
    // From any thread: the scan ends once it has scanned the bytes before
    // `offset` (the file was cut there), publishing what it found; Run then
    // returns false.
    void StopAt(std::uint64_t offset) { limit_.store(offset, std::memory_order_relaxed); }
    // Counts the records into `timeline` as the lines are found (on a
    // thread beside the scan from the size the UTF-8 check goes aside);
    // none: not counted.
    void CountInto(std::shared_ptr<SharedTimeline> timeline) { timeline_ = std::move(timeline); }

    // The scan, on the worker's thread: to the file's end, or until `stop`
    // or a line too long. Returns whether it took the whole file.
    bool Run(const Read& read, const std::atomic<bool>& stop, const Publishing& publishing);

    // What it published, for the list's thread.
    std::uint64_t Scanned() const { return scanned_.load(std::memory_order_acquire); }
    // The file's size as the scan knows it: final once Run has returned true.
    std::uint64_t Size() const { return known_.load(std::memory_order_acquire); }
    bool Utf8() const { return utf8_.load(); }
    std::size_t Longest() const { return longest_.load(); }
    // A line too long to index, or an index larger than the memory there is.
    bool TooLong() const { return tooLong_.load(); }
    void SetTooLong() { tooLong_.store(true); }

private:
    LineIndex& index_;
    std::uint64_t size_;
    Grow grow_;
    std::atomic<std::uint64_t> known_{0};
    std::size_t readSize_ = std::size_t{256} << 10;
    // Below this, a thread costs more than the check it would take.
    std::uint64_t checkAsideFrom_ = std::uint64_t{4} << 20;
    std::shared_ptr<SharedTimeline> timeline_;
    std::atomic<std::uint64_t> scanned_{0};
    std::atomic<bool> utf8_{true};
    std::atomic<bool> tooLong_{false};
    std::atomic<std::uint64_t> limit_{~std::uint64_t{0}};
    std::atomic<std::size_t> longest_{0};
};

}  // namespace tavrolin::toolkit
