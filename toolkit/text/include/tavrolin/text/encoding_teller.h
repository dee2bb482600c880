#pragma once
// Telling the encoding of a loaded file whose scan found bytes that are no
// UTF-8: GB18030 when every line reads as it, else UTF-8 all the same (its
// broken bytes shown as such).

#include <atomic>
#include <cstddef>

#include "tavrolin/text/encoding.h"

namespace tavrolin::toolkit {

class EncodingTeller {
public:
    // Reads the `size` bytes at `bytes` a stretch at a time, until `stop`.
    void Tell(const char* bytes, std::size_t size, const std::atomic<bool>& stop);
    // What Tell found; UTF-8 before it ends, or when stopped.
    TextEncoding Encoding() const { return gb18030_.load() ? TextEncoding::Gb18030 : TextEncoding::Utf8; }

private:
    std::atomic<bool> gb18030_{false};
};

}  // namespace tavrolin::toolkit
