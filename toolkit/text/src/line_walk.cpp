// The walk of a text's pieces line by line: a loaded file's lines from its
// index, other bytes split at their CR LF breaks.

#include "tavrolin/text/line_walk.h"

#include "tavrolin/text/file_source.h"

#include <cstring>

namespace tavrolin::toolkit {
namespace {

// Splits bytes with CR LF breaks into lines (without their breaks) for `take`.
class LineSplitter {
public:
    explicit LineSplitter(const std::function<void(std::string_view)>& take) : take_(take) {}

    // The next bytes of the text.
    void Run(std::string_view run) {
        const char* p = run.data();
        const char* const end = p + run.size();
        while (p < end) {
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (lf == nullptr) {
                pending_.append(p, static_cast<std::size_t>(end - p));
                open_ = true;
                return;
            }
            std::string_view line(p, static_cast<std::size_t>(lf - p));
            if (open_) {
                pending_.append(line);
                line = pending_;
            }
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            take_(line);
            pending_.clear();
            open_ = false;
            p = lf + 1;
        }
    }
    // The next bytes are a line and its break: `content` is the line.
    void Line(std::string_view content) {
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
