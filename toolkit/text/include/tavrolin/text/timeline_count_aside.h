#pragma once
// The timeline's count of the bytes an index scan has read, on a thread of
// its own beside the scan: the scan hands it stretches in the file's order
// and goes on finding breaks while their records are counted, so that the
// count costs the scan no pass of its own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "tavrolin/text/shared_timeline.h"
#include "tavrolin/text/timeline_counter.h"

namespace tavrolin::toolkit {

class TimelineCountAside {
public:
    explicit TimelineCountAside(std::shared_ptr<SharedTimeline> timeline);
    // Counts every stretch handed over, and after Complete() the last line.
    ~TimelineCountAside();
    TimelineCountAside(const TimelineCountAside&) = delete;
    TimelineCountAside& operator=(const TimelineCountAside&) = delete;

    // Hands over the next bytes, which stay readable until WaitFor(the
    // number returned) is over. Numbers start at 1.
    std::uint64_t Hand(std::string_view bytes);
    // Waits until the stretch `number` (0: none) and those before are counted.
    void WaitFor(std::uint64_t number);
    // The bytes handed over run to the file's end: the last line, without
    // a break after it, is a line too.
    void Complete();

private:
    void Work();

    std::shared_ptr<SharedTimeline> timeline_;
    TimelineCounter counter_;  // the thread's own
    std::mutex mutex_;
    std::condition_variable handedSignal_, countedSignal_;
    std::deque<std::string_view> queue_;  // under mutex_
    std::uint64_t handed_ = 0;            // the scan's own count
    std::atomic<std::uint64_t> queued_{0};
    std::atomic<std::uint64_t> counted_{0};  // written under mutex_
    bool idle_ = false;
    bool waiting_ = false;
    bool ending_ = false;
    bool complete_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace tavrolin::toolkit
