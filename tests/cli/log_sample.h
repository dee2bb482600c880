#pragma once
// Sample logs and the expected batch output, built line by line with the
// core's AppendConvertedLine so that the stream code is checked against the rule itself.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "batch_model.h"
#include "tavrolin/batch.h"
#include "tavrolin/stamps.h"

namespace tavrolin::testing {

// The expected output: each line (up to CR LF, an LF, or a CR alone) converted
// by AppendConvertedLine, followed by its own break. With `rule`, each line
// is converted by it instead.
inline std::string ReferenceConvert(std::string_view input, StampConverter* rule = nullptr) {
    const auto convert = [rule](std::string& out, std::string_view line) {
        if (rule) {
            out += rule->ConvertLine(line);
        } else {
            AppendConvertedLine(out, line);
        }
    };
    std::string out;
    while (!input.empty()) {
        const auto at = input.find_first_of("\r\n");
        if (at == std::string_view::npos) {
            convert(out, input);
            break;
        }
        const bool crlf = input.substr(at, 2) == "\r\n";
        convert(out, input.substr(0, at));
        out += input.substr(at, crlf ? 2 : 1);
        input.remove_prefix(at + (crlf ? 2 : 1));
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
        "1",          "\r",         "12\r",       "",           "Xface",      "\t123456789",
    };
    static constexpr std::string_view kTails[] =
        {"",     "|abc", " INFO request served in 12 ms", std::string_view("\0nul\0", 5), "\xe5\xa4\x84\xe7\x90\x86",
         "\r\r", "123"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += kHeads[pick(std::size(kHeads))];
        text += kTails[pick(std::size(kTails))];
        if (i + 1 < lines || finalBreak) text += pick(2) ? "\r\n" : "\n";
    }
    return text;
}

// Lines of modern logs: stamps of 10 to 19 digits at the start, in key=value
// pairs and JSON, next to near misses (other lengths, ids, versions, signs),
// with CR LF and LF breaks and GB18030 and UTF-8 bytes. Deterministic.
inline std::string MakeModernLogSample(std::uint32_t seed, int lines, bool finalBreak) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static constexpr std::string_view kPieces[] = {"1266822000",
                                                   "1266822000123",
                                                   "1266822000123456",
                                                   "1266822000123456789",
                                                   "126682200",
                                                   "12668220001",
                                                   " ts=",
                                                   "{\"time\":",
                                                   "}",
                                                   "v1.",
                                                   ".5",
                                                   "-",
                                                   "x",
                                                   "0xdead",
                                                   "\xCA\xB1",
                                                   "\x81\x30\x81",
                                                   "\r",
                                                   "_",
                                                   " ",
                                                   "=",
                                                   "\xe5\xa4\x84",
                                                   "0000000000",
                                                   "4102444800",
                                                   "00000000000000000000000"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        for (int n = pick(7); n > 0; --n) text += kPieces[pick(std::size(kPieces))];
        if (i + 1 < lines || finalBreak) text += pick(2) ? "\r\n" : "\n";
    }
    return text;
}

}  // namespace tavrolin::testing
