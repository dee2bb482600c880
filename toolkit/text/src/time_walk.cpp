// Telling lines that arrived at the end from any other change of the text.

#include "tavrolin/text/time_walk.h"

namespace tavrolin::toolkit {

TimeWalk::TimeWalk(const MemoText& text) : text_(text), version_(text.Version()), size_(text.Size()) {}

bool TimeWalk::Step(std::size_t bytes) {
    if (ended_) return true;
    if (text_.Version() != version_) {
        // One change that only added bytes after a break leaves every line
        // read as it was; anything else may have moved them.
        const MemoText::Change& change = text_.LastChange();
        const bool appended = text_.Version() == version_ + 1 && change.removed == 0 && change.at == size_ &&
                              (size_ == 0 || text_.ByteAt(size_ - 1) == '\n');
        version_ = text_.Version();
        size_ = text_.Size();
        if (!appended) Restart();
    }
    Walk(bytes);
    return ended_;
}

}  // namespace tavrolin::toolkit
