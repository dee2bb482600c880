// The filters' pass on its own thread, or in slices on the caller's.

#include "tavrolin/text/filter_worker.h"

#include <algorithm>
#include <utility>

namespace tavrolin::toolkit {

FilterWorker::FilterWorker(std::shared_ptr<const RangeLines> list, const FilterRules& rules)
    : run_(std::move(list), rules) {
    Start();
}

FilterWorker::FilterWorker(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> same)
    : run_(std::move(list), std::move(same)) {
    Start();
}

void FilterWorker::Start() {
    const auto& ranges = run_.List()->Ranges();
    const bool concurrent = std::all_of(ranges.begin(), ranges.end(),
                                        [](const SourceRange& range) { return range.source->ConcurrentReads(); });
    if (!concurrent || run_.List()->Lines() <= kSliceLines) return;
    thread_ = std::thread([this] {
        while (!cancel_.load(std::memory_order_relaxed)) {
            const bool ended = run_.Step(kSliceLines);
            progress_.store(run_.Progress(), std::memory_order_relaxed);
            if (ended) break;
        }
        done_.store(true, std::memory_order_release);
    });
}

FilterWorker::~FilterWorker() {
    cancel_.store(true);
    if (thread_.joinable()) thread_.join();
}

bool FilterWorker::Poll() {
    if (thread_.joinable()) {
        if (!done_.load(std::memory_order_acquire)) return false;
        thread_.join();
        return run_.Ended();
    }
    if (done_.load()) return run_.Ended();
    const bool ended = run_.Step(kSliceLines);
    progress_.store(run_.Progress());
    if (ended) done_.store(true);
    return ended;
}

void FilterWorker::Finish() {
    while (!Poll()) {
        if (thread_.joinable()) std::this_thread::yield();
    }
}

double FilterWorker::Progress() const { return progress_.load(std::memory_order_relaxed); }

}  // namespace tavrolin::toolkit
