#pragma once
// The timeline's count of the bytes an index scan has read, on threads of
// their own beside the scan: the scan hands them stretches in the file's
// order and goes on finding breaks while the stretches' records are counted,
// several at once, so that the count costs the scan no pass of its own and
// keeps up with it. A line cut between two stretches is counted when the
// scan takes their results in, in order.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "tavrolin/text/shared_timeline.h"
#include "tavrolin/text/timeline_counter.h"

namespace tavrolin::toolkit {

class TimelineCountAside {
public:
    // The most stretches handed over and not yet taken in.
    static constexpr std::size_t kMaxPending = 16;

    // Throws std::system_error when no thread can be made.
    TimelineCountAside(std::shared_ptr<SharedTimeline> timeline, unsigned threads);
    // Waits for the stretches handed over; after Complete() the last line is counted too.
    ~TimelineCountAside();
    TimelineCountAside(const TimelineCountAside&) = delete;
    TimelineCountAside& operator=(const TimelineCountAside&) = delete;

    // Hands over the next bytes, which stay readable until WaitFor(the
    // number returned) is over; `startsLine`: a line starts at their first
    // byte (the file's start, or the bytes before ended with a break).
    // Numbers start at 1; at most kMaxPending not yet waited for.
    std::uint64_t Hand(std::string_view bytes, bool startsLine);
    // Waits until the stretch `number` (0: none) and those before are counted.
    void WaitFor(std::uint64_t number);
    // The bytes handed over ran to the file's end: waits for them all and
    // counts the last line.
    void Complete();

private:
    struct Stretch {
        std::string_view bytes;
        bool startsLine = false;
        // What the thread found that the lines around the stretch need: the
        // bytes before its first break (of a line begun before it), and the
        // head of a line begun in it that runs past its end.
        bool hasBreak = false;
        std::size_t prefixLength = 0;
        std::array<char, TimelineCounter::kHeadBytes> prefix{};
        bool hasTail = false;
        std::size_t tailLength = 0;
        std::array<char, TimelineCounter::kHeadBytes> tail{};
        std::atomic<bool> done{false};
    };
    void Work();
    // Stops the threads once every stretch announced is counted.
    void End();
    void Count(Stretch& stretch, TimelineCounter& counter) const;
    // Takes in a counted stretch, in the file's order: the line cut at its start.
    void Join(const Stretch& stretch);

    std::shared_ptr<SharedTimeline> timeline_;
    std::array<Stretch, kMaxPending> stretches_;
    // The handing over is without a lock: a stretch is written, then
    // announced; a thread claims the next announced one by its number. The
    // lock and signals serve only threads that sleep for want of work, and
    // the scan when it waits for a stretch.
    std::mutex mutex_;
    std::condition_variable handedSignal_, countedSignal_;
    std::uint64_t handed_ = 0;                 // the scan's own count
    std::atomic<std::uint64_t> announced_{0};  // stretches ready to be taken
    std::atomic<std::uint64_t> taken_{0};      // stretches a thread claimed
    std::atomic<int> sleeping_{0};             // threads asleep for want of work
    std::atomic<bool> waiting_{false};         // the scan waits for a stretch
    std::atomic<bool> ending_{false};
    std::uint64_t joined_ = 0;  // the scan's own: stretches taken in
    // The line begun in the stretches taken in whose head is not whole yet.
    bool open_ = false;
    std::size_t openLength_ = 0;
    std::array<char, TimelineCounter::kHeadBytes> openHead_{};
    std::vector<std::thread> threads_;  // last: they start once the rest is made
};

}  // namespace tavrolin::toolkit
