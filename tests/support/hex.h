#pragma once
// Bytes as escaped hex, for failure messages about binary text.

#include <string>
#include <string_view>

namespace tavrolin::testing {

inline std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

}  // namespace tavrolin::testing
