#pragma once
// A bounded copy of the last lines the list shows of a followed file, kept
// while it is followed, so that a cut of the file (a copytruncate) leaves
// them in the list, read from the copy, rather than gone with the file's bytes.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/text/memory_source.h"
#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

class KeptTail {
public:
    // The copy holds at most about this many bytes (whole lines, CR LF
    // breaks): the oldest lines go first.
    static constexpr std::size_t kBytes = std::size_t{8} << 20;

    // `crlfBytes` are the view's [from, from + size) of `source` as the list
    // shows them; `startsLine`: they start a line.
    void Add(const std::shared_ptr<const TextSource>& source, std::size_t from, std::string_view crlfBytes,
             bool startsLine = true);
    void Clear();

    // The copy as it is, fixed: what a cut of the file takes its lines from.
    class Frozen {
    public:
        bool Empty() const { return parts_.empty(); }
        // The parts of the view's [from, to) of `source` the copy holds, as
        // ranges of the copy's own source, in order.
        void Rescue(const TextSource& source, std::size_t from, std::size_t to, std::vector<SourceRange>& out) const;

    private:
        friend class KeptTail;
        struct Part {
            const TextSource* source = nullptr;
            std::size_t from = 0;  // in the source's view
            std::size_t to = 0;
            std::size_t at = 0;  // in the copy
        };
        std::shared_ptr<const MemorySource> bytes_;
        std::vector<Part> parts_;
    };
    std::shared_ptr<const Frozen> Freeze() const;

private:
    // Lines of one source that lie one after another, up to kChunkBytes
    // unless a single line is longer.
    struct Chunk {
        std::weak_ptr<const TextSource> source;
        const TextSource* key = nullptr;
        std::size_t from = 0;
        std::string bytes;
        bool startsLine = true;
    };
    static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
    void Trim();

    std::deque<Chunk> chunks_;
    std::size_t bytes_ = 0;
};

}  // namespace tavrolin::toolkit
