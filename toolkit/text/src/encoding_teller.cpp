// The check of a whole file as GB18030, stretch by stretch.

#include "tavrolin/text/encoding_teller.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tavrolin::toolkit {
namespace {

// The bytes checked at a time.
constexpr std::size_t kStretch = std::size_t{4} << 20;

}  // namespace

void EncodingTeller::Tell(const char* bytes, std::size_t size, const std::atomic<bool>& stop) {
    // Stretches are cut after an LF, which never belongs to a GB18030 character.
    bool valid = true;
    for (std::size_t from = 0; from < size && valid && !stop.load();) {
        std::size_t to = std::min(size, from + kStretch);
        if (to < size) {
            const void* lf = memrchr(bytes + from, '\n', to - from);
            if (lf != nullptr) to = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1;
        }
        valid = IsValidGb18030(std::string_view(bytes + from, to - from));
        from = to;
    }
    gb18030_.store(valid && !stop.load());
}

}  // namespace tavrolin::toolkit
