#pragma once
// UTF-8 decoding as the list and the byte/Qt codec read text: strict, and with
// NUL taken as no character, so that both escape it like a broken sequence.

#include <cstddef>
#include <string_view>

namespace tavrolin {

// Length of the valid UTF-8 sequence at bytes[at] and its code point, or 0
// when none starts there. NUL counts as invalid: it is escaped like them.
// Valid means no overlong forms, no encoded surrogates (ED A0..BF xx), nothing
// above U+10FFFF and no truncated sequence.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& codePoint);

}  // namespace tavrolin
