#pragma once
// Sample logs and the expected batch output, built line by line with the
// core's AppendConvertedLine so that the stream code is checked against the rule itself.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "tavrolin/batch.h"

namespace tavrolin::testing {

// The expected output: each line (up to LF, a CR before the LF being part of
// the break) converted by AppendConvertedLine, followed by its own break.
inline std::string ReferenceConvert(std::string_view input) {
    std::string out;
    while (!input.empty()) {
        const auto lf = input.find('\n');
        if (lf == std::string_view::npos) {
            AppendConvertedLine(out, input);
            break;
        }
        const bool crlf = lf > 0 && input[lf - 1] == '\r';
        AppendConvertedLine(out, input.substr(0, crlf ? lf - 1 : lf));
        out += crlf ? "\r\n" : "\n";
        input.remove_prefix(lf + 1);
    }
    return out;
}

// Lines of mixed kinds: stamps with and without tails, near-stamps that must
// stay, CR LF and LF breaks, stray CRs, NULs and high bytes. Deterministic.
inline std::string MakeLogSample(std::uint32_t seed, int lines, bool finalBreak) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static constexpr std::string_view kHeads[] = {
        "1234567890", "1266822000", " 123456789", "+123456789", "-123456789", "-2147483648",
        "9999999999", "0000000000", "123456789|", "0xDEADBEEF", "$FF",        "12345     ",
        "1",          "\r",         "12\r",        "",           "Xface",      "\t123456789",
    };
    static constexpr std::string_view kTails[] = {
        "", "|abc", " INFO request served in 12 ms", std::string_view("\0nul\0", 5),
        "\xe5\xa4\x84\xe7\x90\x86", "\r\r", "123"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += kHeads[pick(std::size(kHeads))];
        text += kTails[pick(std::size(kTails))];
        if (i + 1 < lines || finalBreak) text += pick(2) ? "\r\n" : "\n";
    }
    return text;
}

}  // namespace tavrolin::testing
