// The filters' pass on threads of their own, in parts joined in order, or
// in slices on the caller's thread.

#include "tavrolin/text/filter_worker.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "tavrolin/text/line_time.h"
#include "tavrolin/text/line_walk.h"
#include "tavrolin/text/helper_threads.h"

namespace tavrolin::toolkit {
namespace {

// Threads beyond these gain little: the pass then waits on memory.
constexpr unsigned kMaxThreads = 4;

// A part of the list's lines, filtered by whichever thread takes it. Its
// records are decided but for its first and last: the lines before its
// first stamp continue the record of the part before, and its last record
// may go on in the next part; the join decides those.
struct Part {
    std::size_t first = 0;  // its lines
    std::size_t end = 0;
    bool headed = false;   // a record starts in it
    std::size_t head = 0;  // where the first does
    std::uint64_t headAt = 0;
    std::vector<char> lead;  // what its lines before the head matched
    std::size_t tail = 0;    // where its last record starts
    std::uint64_t tailAt = 0;
    std::optional<StampTime> tailTime;
    std::vector<char> tailMatched;
    KeptLines::Tally tally;  // of the records it decided
    std::exception_ptr error;
    std::atomic<bool> finished{false};
};

void FilterPart(const RangeLines& list, FilterRules& rules, KeptLines& kept, Part& part) {
    std::size_t line = part.first;
    std::uint64_t at = list.Start(part.first);
    const std::uint64_t to = part.end < list.Lines() ? list.Start(part.end) : list.Size();
    std::size_t recordLine = line;
    std::uint64_t recordAt = at;
    rules.StartRecord(std::nullopt);
    const std::uint64_t from = at;
    ForEachLineOf([&](const PieceVisitor& visit) { list.ForEachPiece(from, to, visit); },
                  [&](std::string_view text) {
                      if (line % KeptLines::kBlock == 0) kept.BlockAt(line, at);
                      if (const std::optional<StampTime> time = LineTime(text); time || line == 0) {
                          if (!part.headed) {
                              part.headed = true;
                              part.head = line;
                              part.headAt = at;
                              part.lead = rules.Matched();
                          } else {
                              kept.Decide(recordLine, line, recordAt, at, rules.Keep(), part.tally);
                          }
                          rules.StartRecord(time);
                          recordLine = line;
                          recordAt = at;
                      }
                      if (rules.ReadsText()) rules.Line(text);
                      at = std::min<std::uint64_t>(at + text.size() + 2, list.Size());
                      ++line;
                  });
    if (!part.headed) {
        part.lead = rules.Matched();
        return;
    }
    part.tail = recordLine;
    part.tailAt = recordAt;
    part.tailTime = rules.Time();
    part.tailMatched = rules.Matched();
}

}  // namespace

FilterWorker::FilterWorker(std::shared_ptr<const RangeLines> list, const FilterRules& rules, std::size_t partLines)
    : run_(std::move(list), rules) {
    Start(&rules, partLines);
}

FilterWorker::FilterWorker(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> same)
    : run_(std::move(list), std::move(same)) {
    Start(nullptr, kPartLines);
}

void FilterWorker::Start(const FilterRules* rules, std::size_t partLines) {
    const auto& ranges = run_.List()->Ranges();
    const bool concurrent = std::all_of(ranges.begin(), ranges.end(),
                                        [](const SourceRange& range) { return range.source->ConcurrentReads(); });
    const std::size_t lines = run_.List()->Lines();
    if (!concurrent || lines <= kSliceLines) return;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMaxThreads);
    const bool inParts = rules != nullptr && threads > 1 && lines >= 2 * partLines;
    std::optional<FilterRules> copy;
    if (inParts) copy.emplace(*rules);
    thread_ = std::thread([this, copy = std::move(copy), partLines] {
        try {
            if (copy) {
                RunInParts(*copy, partLines);
            } else {
                while (!cancel_.load(std::memory_order_relaxed)) {
                    const bool ended = run_.Step(kSliceLines);
                    progress_.store(run_.Progress(), std::memory_order_relaxed);
                    if (ended) {
                        result_ = run_.Result();
                        break;
                    }
                }
            }
        } catch (...) {
            result_ = nullptr;  // told as no result
        }
        done_.store(true, std::memory_order_release);
    });
}

void FilterWorker::RunInParts(const FilterRules& rules, std::size_t partLines) {
    const std::shared_ptr<const RangeLines>& list = run_.List();
    const std::size_t lines = list->Lines();
    std::shared_ptr<KeptLines> kept = run_.TakeKept();
    const std::size_t count = (lines + partLines - 1) / partLines;
    const auto parts = std::make_unique<Part[]>(count);
    for (std::size_t p = 0; p < count; ++p) {
        parts[p].first = p * partLines;
        parts[p].end = std::min(lines, (p + 1) * partLines);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    // Takes parts in order until none is left; true when it filtered one.
    const auto filterNext = [&](FilterRules& own) {
        const std::size_t p = stop.load() || cancel_.load() ? count : next.fetch_add(1);
        if (p >= count) return false;
        try {
            FilterPart(*list, own, *kept, parts[p]);
        } catch (...) {
            parts[p].error = std::current_exception();
            stop.store(true);
        }
        parts[p].finished.store(true, std::memory_order_release);
        return true;
    };
    HelperThreads helpers(stop);
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMaxThreads);
    for (unsigned t = 1; t < threads; ++t)
        helpers.Start([&] {
            FilterRules own(rules);
            while (filterNext(own)) {
            }
        });

    // This thread filters parts too, and between them joins those done, in
    // order: the record open at a part's end is decided where the next
    // record starts, in a later part.
    FilterRules own(rules);
    FilterRules carry(rules);
    carry.StartRecord(std::nullopt);
    std::size_t carryLine = 0;
    std::uint64_t carryAt = 0;
    std::size_t joined = 0;
    const auto joinFinished = [&] {
        for (; joined < count && parts[joined].finished.load(std::memory_order_acquire); ++joined) {
            Part& part = parts[joined];
            if (part.error) std::rethrow_exception(part.error);
            carry.Absorb(part.lead);
            if (!part.headed) continue;
            kept->Decide(carryLine, part.head, carryAt, part.headAt, carry.Keep());
            kept->Join(part.head, part.tail, part.tally);
            carry.Resume(part.tailTime, part.tailMatched);
            carryLine = part.tail;
            carryAt = part.tailAt;
            part.lead = {};
            part.tailMatched = {};
        }
        progress_.store(static_cast<double>(joined) / static_cast<double>(count), std::memory_order_relaxed);
    };
    while (filterNext(own)) joinFinished();
    stop.store(true);
    helpers.Join();
    if (cancel_.load()) return;
    joinFinished();
    // The last record is decided as a one-thread pass decides it, open to
    // lines the list may gain.
    run_.Resume(std::move(kept), carry, carryLine, carryAt);
    run_.Step(0);
    result_ = run_.Result();
}

FilterWorker::~FilterWorker() {
    cancel_.store(true);
    if (thread_.joinable()) thread_.join();
}

bool FilterWorker::Poll() {
    if (thread_.joinable()) {
        if (!done_.load(std::memory_order_acquire)) return false;
        thread_.join();
        return true;
    }
    if (done_.load()) return true;
    const bool ended = run_.Step(kSliceLines);
    progress_.store(run_.Progress());
    if (ended) {
        result_ = run_.Result();
        done_.store(true);
    }
    return ended;
}

void FilterWorker::Finish() {
    while (!Poll()) {
        if (thread_.joinable()) std::this_thread::yield();
    }
}

double FilterWorker::Progress() const { return progress_.load(std::memory_order_relaxed); }

}  // namespace tavrolin::toolkit
