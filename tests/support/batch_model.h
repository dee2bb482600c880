#pragma once
// The batch rule written plainly, as the tests and fuzzers check the product's
// rule objects against it: a head of optional spaces, an optional sign and
// decimal digits to its tenth byte, not zero, becomes its Beijing time text
// (by the calendar's own writer, the time separator in force).

#include <cstdint>
#include <string>
#include <string_view>

#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"
#include "tavrolin/settings.h"
#include "tavrolin/stamps.h"

namespace tavrolin {

// Writes the BeijingTextBytes bytes of the head's time to `out`; false when
// the head is none.
inline bool HeadToBeijingText(std::string_view line, char* out) {
    std::string_view head = line.substr(0, std::min(line.size(), BatchHeadBytes));
    std::size_t i = 0;
    while (i < head.size() && head[i] == ' ') ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == '+' || head[i] == '-')) negative = head[i++] == '-';
    if (i == head.size()) return false;
    std::int64_t value = 0;
    for (; i < head.size(); ++i) {
        if (head[i] < '0' || head[i] > '9') return false;
        value = value * 10 + (head[i] - '0');
    }
    if (value == 0) return false;
    detail::WriteBeijingSecondsText((negative ? -value : value) + BeijingOffsetSeconds, RegionalSettings().TimeSep,
                                    out);
    return true;
}

// Appends the line (without its break) as the batch rule converts it.
inline void AppendConvertedLine(std::string& out, std::string_view line) {
    char text[BeijingTextBytes];
    if (!HeadToBeijingText(line, text)) {
        out.append(line);
        return;
    }
    out.append(text, BeijingTextBytes);
    if (line.size() > BatchHeadBytes) out.append(line.substr(BatchHeadBytes));
}

// A rule's name as the command line spells it, for the tests' messages.
inline std::string_view StampRuleName(StampRule rule) {
    switch (rule) {
    case StampRule::Head10: return "head10";
    case StampRule::Head: return "head";
    case StampRule::Any: return "any";
    }
    return {};
}

}  // namespace tavrolin
