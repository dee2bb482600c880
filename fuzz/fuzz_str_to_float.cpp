// StrToFloat and UnixTextToBeijingText on any text under several regional
// settings (first byte). Properties:
// - a text is a number or raises EConvertError "'TEXT' is not a valid floating
//   point value", the whole text inserted;
// - a plain decimal of at most 19 digits reads as the nearest extended value
//   (glibc's strtold rounds correctly); any plain decimal truncates to its own
//   whole part (or, rounded, to the next one);
// - UnixTextToBeijingText fails exactly when StrToFloat does, or names the
//   range; otherwise its text is that of the second the value falls in (its
//   floor), found by integer calendar arithmetic.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "fuzz_settings.h"
#include "tavrolin/batch.h"

namespace {

using namespace tavrolin;

// A text of the plain form [spaces][+-]digits[SEP digits][spaces], read apart.
struct PlainDecimal {
    bool plain = false;
    std::string canonical;    // sign, digits, '.', digits: for strtold
    std::string wholeDigits;  // the digits before the separator, leading zeros dropped
    std::size_t fractionDigits = 0;
};

PlainDecimal ReadPlainDecimal(std::string_view text, char decimalSep) {
    PlainDecimal d;
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return d;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') d.canonical += text[i++];
    bool separator = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (separator) {
                ++d.fractionDigits;
            } else if (!d.wholeDigits.empty() || c != '0') {
                d.wholeDigits += c;
            }
            d.canonical += c;
        } else if (c == decimalSep && !separator) {
            separator = true;
            d.canonical += '.';
        } else {
            return d;
        }
    }
    d.plain = digits;
    return d;
}

void CheckFloat(std::string_view text, const TRegionalSettings& settings) {
    long double value = 0;
    try {
        value = StrToFloat(text, settings);
    } catch (const EConvertError& e) {
        if (e.Message() != FormatMessage(messages::kNotAFloat, text)) fuzz::Fail("StrToFloat message", text);
        return;
    }
    if (!std::isfinite(value)) fuzz::Fail("StrToFloat gave a value that is not finite", text);
    const PlainDecimal d = ReadPlainDecimal(text, settings.DecimalSep);
    if (!d.plain) return;
    const long double nearest = std::strtold(d.canonical.c_str(), nullptr);
    // Up to 19 digits the digits form an exact whole number and the power of
    // ten is exact, so one rounding gives the nearest value.
    if (d.wholeDigits.size() + d.fractionDigits <= 19 && value != nearest) {
        fuzz::Fail("StrToFloat of a plain decimal is not the nearest extended value", text);
    }
    // The whole seconds of a time stamp come from truncating the value. For a
    // plain decimal the truncation must be the text's own whole part, or the
    // next whole number when the fraction is so close to 1 that the nearest
    // value is that number ("1.000...01" must not fall to 0).
    if (d.wholeDigits.size() <= 18) {
        const long double whole = d.wholeDigits.empty() ? 0.0L : std::stoll(d.wholeDigits);
        const long double ownWhole = d.canonical[0] == '-' ? -whole : whole;
        const long double truncated = std::trunc(value);
        if (truncated != ownWhole && truncated != std::trunc(nearest)) {
            fuzz::Fail("StrToFloat of a plain decimal truncates to another whole number", text);
        }
    }
}

void CheckUnixText(std::string_view text, const TRegionalSettings& settings) {
    SetRegionalSettings(settings);
    long double value = 0;
    bool number = true;
    try {
        value = StrToFloat(text, settings);
    } catch (const EConvertError&) {
        number = false;
    }
    std::string result;
    try {
        result = UnixTextToBeijingText(text);
    } catch (const EConvertError& e) {
        const long double whole = std::floor(value);
        const bool inRange = whole >= MinUnixSeconds && whole <= MaxUnixSeconds;
        const std::string expected = FormatMessage(number ? messages::kOutsideUnixRange : messages::kNotAFloat, text);
        if ((number && inRange) || e.Message() != expected) {
            fuzz::Fail("UnixTextToBeijingText error", text);
        }
        return;
    }
    if (!number) fuzz::Fail("UnixTextToBeijingText accepted what StrToFloat refused", text);
    // A part of a second belongs to the second it falls in: -0.5 is 07:59:59.
    const long double whole = std::floor(value);
    if (!(whole >= MinUnixSeconds && whole <= MaxUnixSeconds)) {
        fuzz::Fail("UnixTextToBeijingText accepted a time outside the range", text);
    }
    char expected[BeijingTextBytes];
    detail::WriteBeijingSecondsText(static_cast<std::int64_t>(whole) + BeijingOffsetSeconds, settings.TimeSep,
                                    expected);
    if (result != std::string_view(expected, BeijingTextBytes)) {
        fuzz::Fail("UnixTextToBeijingText is not the text of the value's second", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const TRegionalSettings settings = fuzz::SettingsFor(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckFloat(text, settings);
    CheckUnixText(text, settings);
    return 0;
}
