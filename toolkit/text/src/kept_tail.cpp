// The bounded copy of a followed file's last lines shown, and the ranges of
// it that stand in for lines a cut of the file took away.

#include "tavrolin/text/kept_tail.h"

#include <algorithm>
#include <utility>

namespace tavrolin::toolkit {

void KeptTail::Add(const std::shared_ptr<const TextSource>& source, std::size_t from, std::string_view crlfBytes,
                   bool startsLine) {
    while (!crlfBytes.empty()) {
        const bool joins = !chunks_.empty() && chunks_.back().key == source.get() &&
                           chunks_.back().from + chunks_.back().bytes.size() == from &&
                           chunks_.back().bytes.size() < kChunkBytes;
        if (!joins) chunks_.push_back({source, source.get(), from, {}, startsLine});
        Chunk& chunk = chunks_.back();
        // Up to the chunk's room, ended after a break where there is one, so
        // that every chunk after a break starts a line.
        std::size_t take = crlfBytes.size();
        if (chunk.bytes.size() + take > kChunkBytes) {
            const std::size_t room = kChunkBytes > chunk.bytes.size() ? kChunkBytes - chunk.bytes.size() : 0;
            const std::size_t lf = crlfBytes.rfind('\n', room == 0 ? 0 : room - 1);
            take = lf != std::string_view::npos ? lf + 1 : crlfBytes.find('\n');
            if (take == std::string_view::npos) take = crlfBytes.size();
            else if (lf == std::string_view::npos) ++take;
        }
        chunk.bytes.append(crlfBytes.substr(0, take));
        bytes_ += take;
        from += take;
        startsLine = crlfBytes[take - 1] == '\n';
        crlfBytes.remove_prefix(take);
    }
    Trim();
}

void KeptTail::Trim() {
    while (bytes_ > kBytes && chunks_.size() > 1) {
        bytes_ -= chunks_.front().bytes.size();
        chunks_.pop_front();
    }
    // A copy that starts inside a line would show the line's end as a line.
    while (!chunks_.empty() && !chunks_.front().startsLine) {
        bytes_ -= chunks_.front().bytes.size();
        chunks_.pop_front();
    }
}

void KeptTail::Clear() {
    chunks_.clear();
    bytes_ = 0;
}

std::shared_ptr<const KeptTail::Frozen> KeptTail::Freeze() const {
    auto frozen = std::make_shared<Frozen>();
    std::string bytes;
    bytes.reserve(bytes_);
    for (const Chunk& chunk : chunks_) {
        if (chunk.source.expired()) continue;  // no piece of the list can read it
        frozen->parts_.push_back({chunk.key, chunk.from, chunk.from + chunk.bytes.size(), bytes.size()});
        bytes += chunk.bytes;
    }
    frozen->bytes_ = std::make_shared<MemorySource>(std::move(bytes));
    return frozen;
}

void KeptTail::Frozen::Rescue(const TextSource& source, std::size_t from, std::size_t to,
                              std::vector<SourceRange>& out) const {
    for (const Part& part : parts_) {
        if (part.source != &source || part.to <= from || part.from >= to) continue;
        const std::size_t begin = std::max(from, part.from);
        const std::size_t end = std::min(to, part.to);
        out.push_back({bytes_, part.at + (begin - part.from), part.at + (end - part.from)});
    }
}

}  // namespace tavrolin::toolkit
