// The walk of a text's pieces line by line: a loaded file's lines from its
// index, other bytes split at their CR LF breaks.

#include "tavrolin/text/line_walk.h"

#include "tavrolin/text/file_source.h"

#include "tavrolin/line_breaks.h"

namespace tavrolin::toolkit {
namespace {

// Splits the text, given in stretches, into lines (without their breaks)
// for `take`, by the rule of line_breaks.h.
class LineSplitter {
public:
    explicit LineSplitter(const std::function<void(std::string_view)>& take) : take_(take) {}

    // The next bytes of the text.
    void Run(std::string_view run) {
        const char* const end = run.data() + run.size();
        const auto onLine = [this](const char* p, const char* contentEnd, const char* /*next*/) {
            std::string_view line(p, static_cast<std::size_t>(contentEnd - p));
            if (open_) {
                pending_.append(line);
                line = pending_;
            }
            take_(line);
            pending_.clear();
            open_ = false;
        };
        const char* const rest = breaks_.Split(run.data(), end, onLine);
        if (rest == end) return;
        pending_.append(rest, static_cast<std::size_t>(end - rest));
        open_ = true;
    }
    // The next bytes are a line and its break: `content` is the line. It
    // starts a line, so a CR before it was a break of its own.
    void Line(std::string_view content) {
        breaks_.Reset();
        if (!open_) {
            take_(content);
            return;
        }
        pending_.append(content);
        take_(pending_);
        pending_.clear();
        open_ = false;
    }
    // The text has ended: a line without a break after it.
    void Finish() {
        if (open_) take_(pending_);
        open_ = false;
    }

private:
    const std::function<void(std::string_view)>& take_;
    tavrolin::LineSplitter breaks_;
    std::string pending_;  // a line over several stretches
    bool open_ = false;
};

}  // namespace

void ForEachLineOf(const PieceWalk& walk, const std::function<void(std::string_view)>& take) {
    LineSplitter lines(take);
    const std::function<void(std::string_view)> run = [&](std::string_view bytes) { lines.Run(bytes); };
    const std::function<void(std::string_view)> line = [&](std::string_view content) { lines.Line(content); };
    walk([&](const TextSource& source, std::size_t from, std::size_t to) {
        const auto* file = dynamic_cast<const FileSource*>(&source);
        if (file == nullptr) {
            source.ForEachRun(from, to, run);
            return;
        }
        const auto [begin, end] = file->WholeLines(from, to);
        if (begin == end) {
            source.ForEachRun(from, to, run);
            return;
        }
        source.ForEachRun(from, begin, run);
        file->ForEachWholeLine(begin, end, line);
        source.ForEachRun(end, to, run);
    });
    lines.Finish();
}

}  // namespace tavrolin::toolkit
