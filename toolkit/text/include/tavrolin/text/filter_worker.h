#pragma once
// The filters' pass run while the window answers: on threads of their own
// when every source of the list may be read by several threads at once
// (ConcurrentReads), parts of the list filtered side by side and joined in
// order; else a slice at a time on the caller's thread. Either way the
// caller polls it (a timer) and may cancel it at any moment.

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "tavrolin/text/filter_run.h"

namespace tavrolin::toolkit {

class FilterWorker {
public:
    // Starts filtering `list` by `rules`, in parts of `partLines` lines (a
    // multiple of KeptLines::kBlock) when on threads.
    FilterWorker(std::shared_ptr<const RangeLines> list, const FilterRules& rules, std::size_t partLines = kPartLines);
    // The lines `same` keeps, found in a list of as many lines (FilterRun's).
    FilterWorker(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> same);
    // Cancels the pass and waits for its thread.
    ~FilterWorker();
    FilterWorker(const FilterWorker&) = delete;
    FilterWorker& operator=(const FilterWorker&) = delete;

    // On the caller's thread, filters a slice; true once the pass has ended.
    bool Poll();
    // Runs it to its end (tests, a short list).
    void Finish();
    double Progress() const;
    bool OnThread() const { return thread_.joinable(); }
    // The kept lines, once Poll returned true; none when the pass failed
    // (memory ran out).
    std::shared_ptr<const KeptLines> Result() const { return result_; }
    const std::shared_ptr<const RangeLines>& List() const { return run_.List(); }
    // The pass itself, once Poll returned true: it goes on as the list grows.
    FilterRun TakeRun() { return std::move(run_); }

    // Lines of a slice.
    static constexpr std::size_t kSliceLines = std::size_t{1} << 16;
    // Lines of a part filtered on one of the threads.
    static constexpr std::size_t kPartLines = std::size_t{1} << 18;

private:
    // Starts the threads, when the list's sources allow it.
    void Start(const FilterRules* rules, std::size_t partLines);
    // The pass in parts on several threads, joined in order on this one.
    void RunInParts(const FilterRules& rules, std::size_t partLines);

    FilterRun run_;
    std::shared_ptr<const KeptLines> result_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::atomic<double> progress_{0};
    std::thread thread_;
};

}  // namespace tavrolin::toolkit
