// The batch's pass over a large text: the lines measured one after another,
// or in runs on threads of their own, their measures joined in order.

#include "tavrolin/text/batch_pass.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tavrolin/text/line_walk.h"
#include "tavrolin/text/helper_threads.h"

namespace tavrolin::toolkit {
namespace {

// Lines of a run measured on one thread: some megabytes of a log.
constexpr std::size_t kRunLines = std::size_t{1} << 16;
// Threads beyond these gain little: the pass then waits on memory.
constexpr unsigned kMaxThreads = 4;

// Hands the lines of the text's [from, to), which starts a line and ends
// after a break or at the text's end, to `take`.
void ForEachLineIn(const MemoText& text, std::size_t from, std::size_t to,
                   const std::function<void(std::string_view)>& take) {
    ForEachLineOf([&](const PieceVisitor& visit) { text.ForEachPiece(from, to - from, visit); }, take);
}

bool ReadableInParallel(const MemoText& text) {
    const TextSlice whole = text.Slice(0, text.Size());
    return std::all_of(whole.Ranges().begin(), whole.Ranges().end(),
                       [](const SourceRange& range) { return range.source->ConcurrentReads(); });
}

// Measures `line` into `measures`; true when it converts to other bytes.
bool AddMeasured(const LineMeasure& measure, std::string_view line, BlockMeasures& measures) {
    const std::size_t length = measure(line);
    measures.Add(line.size(), length);
    return length != line.size();
}

bool MeasureOneByOne(const MemoText& text, const LineConverter& convert, const LineMeasure& measure,
                     const ProgressCallback& progress, BlockMeasures& result) {
    std::string converted;
    bool changed = false;  // an unchanged text is left as it is, as SetText does
    std::size_t line = 0;
    ForEachLineIn(text, 0, text.Size(), [&](std::string_view source) {
        if (measure) {
            changed = AddMeasured(measure, source, result) || changed;
        } else {
            converted.clear();
            convert(converted, source);
            changed = changed || converted != source;
            result.Add(source.size(), converted.size());
        }
        if (progress) progress(line);
        ++line;
    });
    return changed;
}

// One run of lines, measured by whichever thread takes it.
struct Run {
    std::size_t from = 0;  // its bytes in the text
    std::size_t to = 0;
    BlockMeasures measures;
    bool changed = false;
    std::size_t measured = 0;  // lines
    std::exception_ptr error;
    std::atomic<bool> finished{false};
};

}  // namespace

bool MeasureLines(const MemoText& text, const LineConverter& convert, const LineMeasure& measure,
                  const ProgressCallback& progress, BlockMeasures& result) {
    const std::size_t lines = text.LineCount();
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMaxThreads);
    if (!measure || threads == 1 || lines < 2 * kRunLines || !ReadableInParallel(text))
        return MeasureOneByOne(text, convert, measure, progress, result);

    const std::size_t count = (lines + kRunLines - 1) / kRunLines;
    const auto runs = std::make_unique<Run[]>(count);
    for (std::size_t r = 0; r < count; ++r) {
        runs[r].from = r == 0 ? 0 : runs[r - 1].to;
        runs[r].to = r + 1 < count ? text.PieceStart(LineNumber((r + 1) * kRunLines)) : text.Size();
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    // Takes runs in order until none is left or one has failed; true when it measured one.
    const auto measureNext = [&] {
        const std::size_t r = stop.load() ? count : next.fetch_add(1);
        if (r >= count) return false;
        Run& run = runs[r];
        try {
            ForEachLineIn(text, run.from, run.to, [&](std::string_view line) {
                run.changed = AddMeasured(measure, line, run.measures) || run.changed;
                ++run.measured;
            });
        } catch (...) {
            run.error = std::current_exception();
            stop.store(true);
        }
        run.finished.store(true, std::memory_order_release);
        return true;
    };
    HelperThreads helpers(stop);
    for (unsigned t = 1; t < threads; ++t)
        helpers.Start([&] {
            while (measureNext()) {
            }
        });

    // This thread measures runs too, and between them appends those done in
    // order, so that few measures wait apart, and moves the bar over the
    // lines appended: those before a line that fails are never passed.
    bool changed = false;
    std::size_t appended = 0;
    const auto appendFinished = [&] {
        for (; appended < count && runs[appended].finished.load(std::memory_order_acquire) && !runs[appended].error;
             ++appended) {
            result.Append(runs[appended].measures);
            runs[appended].measures = {};
            changed = changed || runs[appended].changed;
        }
    };
    while (measureNext()) {
        const std::size_t before = result.Lines();
        appendFinished();
        if (progress && result.Lines() > before) progress(result.Lines() - 1);
    }
    helpers.Join();
    appendFinished();
    // Every run before the first that failed, in order, is measured: runs are
    // taken in order, and none is left untaken but after a failure.
    for (std::size_t r = appended; r < count; ++r) {
        if (!runs[r].error) continue;
        const std::size_t before = r * kRunLines + runs[r].measured;
        if (progress && before > 0) progress(before - 1);
        std::rethrow_exception(runs[r].error);
    }
    if (progress && lines > 0) progress(lines - 1);
    return changed;
}

}  // namespace tavrolin::toolkit
