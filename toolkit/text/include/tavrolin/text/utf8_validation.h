#pragma once
// Checking bytes as UTF-8 at memory speed: 32 bytes at a time with AVX2 where
// the processor has it, else 8 ASCII bytes at a time and a character at a time.

#include <string_view>

namespace tavrolin::toolkit {

// Whether `bytes` are UTF-8 as DecodeUtf8 reads it: no overlong form, no
// surrogate, nothing above U+10FFFF, no character cut at the end.
bool IsUtf8(std::string_view bytes);

namespace detail {
// The same check without the vector path, for the tests that compare them.
bool IsUtf8Scalar(std::string_view bytes);
}  // namespace detail

}  // namespace tavrolin::toolkit
