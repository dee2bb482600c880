/*
 * Looks up a run of letters, case folded, in tables of English names, and reads Chinese weekdays
 * as a prefix plus a day character. A missing month is reported to the caller, while a missing
 * weekday is passed over silently.
 */
#include "date_names.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavrolin::detail {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames{
    "january", "february", "march", "april", "may", "june", "july", "august", "september", "october", "november",
    "december"};
constexpr std::array<std::string_view, 7> kWeekdayNames{"monday", "tuesday", "wednesday", "thursday", "friday",
                                                          "saturday", "sunday"};

// The index of the name `word` is (whole, or its first three letters), or -1.
template <std::size_t N>
int NameIndex(std::string_view word, const std::array<std::string_view, N>& names) {
    std::string folded(word);
    for (char& c : folded) c = FoldCase(c);
    for (std::size_t i = 0; i < N; ++i) {
        // An empty word matches nothing, since every name and its three-letter cut are non-empty.
        if (folded == names[i] || folded == names[i].substr(0, 3)) return static_cast<int>(i);
    }
    // "sept" is neither the full name nor the three-letter cut; 8 is September's index, which
    // ReadMonthName turns into 9.
    return folded == "sept" ? 8 : -1;
}

}  // namespace

// On failure `month` is unchanged, but leading spaces stay consumed.
bool ReadMonthName(TextReader& reader, int& month) {
    reader.SkipSpaces();
    const std::string_view word = reader.Letters();
    const int index = NameIndex(word, kMonthNames);
    if (index < 0) return false;
    reader.Skip(word.size());
    if (reader.Peek() == '.') reader.Skip(1);
    month = index + 1;
    return true;
}

void SkipWeekday(TextReader& reader) {
    // Works on a copy, so returning early leaves the caller's reader unmoved, even before the
    // spaces.
    TextReader ahead = reader;
    ahead.SkipSpaces();
    const std::string_view word = ahead.Letters();
    if (!word.empty() && NameIndex(word, kWeekdayNames) >= 0) {
        ahead.Skip(word.size());
        if (ahead.Peek() == '.') ahead.Skip(1);
    } else if (ahead.Take("星期") || ahead.Take("周") || ahead.Take("礼拜")) {
        bool named = false;
        for (const std::string_view day : {"一", "二", "三", "四", "五", "六", "日", "天"}) {
            if (ahead.Take(day)) {
                named = true;
                break;
            }
        }
        // A prefix without a day character consumes nothing.
        if (!named) return;
    } else {
        return;
    }
    ahead.Take(',');
    reader = ahead;
}

}  // namespace tavrolin::detail
