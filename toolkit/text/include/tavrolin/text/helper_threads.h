#pragma once
// The threads that take parts of a pass beside the thread that runs it: on
// every way out of the pass (its end, an error thrown) they are told to stop
// and joined, so none outlives what it reads.

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace tavrolin::toolkit {

class HelperThreads {
public:
    explicit HelperThreads(std::atomic<bool>& stop) : stop_(stop) {}
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads() {
        stop_.store(true);
        Join();
    }

    template <typename Work>
    void Start(Work&& work) {
        threads_.emplace_back(std::forward<Work>(work));
    }
    // Waits for them all, once their parts are taken.
    void Join() {
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

private:
    std::atomic<bool>& stop_;
    std::vector<std::thread> threads_;
};

}  // namespace tavrolin::toolkit
