// Month and weekday names as date(1) and %c write them in English and in the
// locales the tool is read under (German, Dutch, Finnish), and in Chinese.
#include "date_names.h"

#include <cstddef>
#include <string_view>

namespace tavrolin::detail {

namespace {

// Matches a month or weekday name at the front of a reader's text against fixed tables and moves
// the reader past it. Both entry points go through LongestName, which folds the case of the input
// only, so the table rows must already be in small letters. ReadMonthName works on the caller's
// reader directly and has passed the leading spaces even when it fails. SkipWeekday works on a
// copy and hands it back only after a complete name.
struct Name {
    std::string_view text;  // in small letters, UTF-8
    // 1 to 12 for a month, 1 (Monday) to 7 for a weekday; negative values are left free for
    // LongestName's "no match".
    int index;
};

// Full names and the abbreviations glibc's locales write; Finnish also in
// the partitive that its %c puts after a day ("22. helmikuuta").
constexpr Name kMonthNames[] = {
    {"january", 1},
    {"february", 2},
    {"march", 3},
    {"april", 4},
    {"may", 5},
    {"june", 6},
    {"july", 7},
    {"august", 8},
    {"september", 9},
    {"october", 10},
    {"november", 11},
    {"december", 12},
    {"jan", 1},
    {"feb", 2},
    {"mar", 3},
    {"apr", 4},
    {"jun", 6},
    {"jul", 7},
    {"aug", 8},
    {"sep", 9},
    {"sept", 9},
    {"oct", 10},
    {"nov", 11},
    {"dec", 12},
    // German
    {"januar", 1},
    {"februar", 2},
    {"m\xC3\xA4rz", 3},
    {"mai", 5},
    {"juni", 6},
    {"juli", 7},
    {"oktober", 10},
    {"dezember", 12},
    {"m\xC3\xA4r", 3},
    {"okt", 10},
    {"dez", 12},
    // Dutch
    {"januari", 1},
    {"februari", 2},
    {"maart", 3},
    {"mei", 5},
    {"augustus", 8},
    {"mrt", 3},
    // Finnish
    {"tammikuu", 1},
    {"helmikuu", 2},
    {"maaliskuu", 3},
    {"huhtikuu", 4},
    {"toukokuu", 5},
    {"kes\xC3\xA4kuu", 6},
    {"hein\xC3\xA4kuu", 7},
    {"elokuu", 8},
    {"syyskuu", 9},
    {"lokakuu", 10},
    {"marraskuu", 11},
    {"joulukuu", 12},
    {"tammikuuta", 1},
    {"helmikuuta", 2},
    {"maaliskuuta", 3},
    {"huhtikuuta", 4},
    {"toukokuuta", 5},
    {"kes\xC3\xA4kuuta", 6},
    {"hein\xC3\xA4kuuta", 7},
    {"elokuuta", 8},
    {"syyskuuta", 9},
    {"lokakuuta", 10},
    {"marraskuuta", 11},
    {"joulukuuta", 12},
    {"tammi", 1},
    {"helmi", 2},
    {"maalis", 3},
    {"huhti", 4},
    {"touko", 5},
    {"kes\xC3\xA4", 6},
    {"hein\xC3\xA4", 7},
    {"elo", 8},
    {"syys", 9},
    {"loka", 10},
    {"marras", 11},
    {"joulu", 12},
};

// A spelling that languages share stands once: "ma" serves Dutch and Finnish, "di" German and
// Dutch. The Chinese names are matched in SkipWeekday instead.
constexpr Name kWeekdayNames[] = {
    {"monday", 1},
    {"tuesday", 2},
    {"wednesday", 3},
    {"thursday", 4},
    {"friday", 5},
    {"saturday", 6},
    {"sunday", 7},
    {"mon", 1},
    {"tue", 2},
    {"wed", 3},
    {"thu", 4},
    {"fri", 5},
    {"sat", 6},
    {"sun", 7},
    // German
    {"montag", 1},
    {"dienstag", 2},
    {"mittwoch", 3},
    {"donnerstag", 4},
    {"freitag", 5},
    {"samstag", 6},
    {"sonntag", 7},
    {"mo", 1},
    {"di", 2},
    {"mi", 3},
    {"do", 4},
    {"fr", 5},
    {"sa", 6},
    {"so", 7},
    // Dutch
    {"maandag", 1},
    {"dinsdag", 2},
    {"woensdag", 3},
    {"donderdag", 4},
    {"vrijdag", 5},
    {"zaterdag", 6},
    {"zondag", 7},
    {"ma", 1},
    {"wo", 3},
    {"vr", 5},
    {"za", 6},
    {"zo", 7},
    // Finnish
    {"maanantai", 1},
    {"tiistai", 2},
    {"keskiviikko", 3},
    {"torstai", 4},
    {"perjantai", 5},
    {"lauantai", 6},
    {"sunnuntai", 7},
    {"ti", 2},
    {"ke", 3},
    {"to", 4},
    {"pe", 5},
    {"la", 6},
    {"su", 7},
};

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters, so a name
// directly followed by one, as in "Feb日", is not taken.
bool IsNameByte(char c) { return IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80; }

// The longest name `text` starts with, ASCII case ignored, that a letter does
// not follow; its length goes to `length`.
template <std::size_t N>
int LongestName(std::string_view text, const Name (&names)[N], std::size_t& length) {
    int index = -1;
    length = 0;
    for (const Name& name : names) {
        // Also keeps the comparison below from indexing past the end of `text`.
        if (name.text.size() <= length || text.size() < name.text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.text.size() && same; ++i) same = FoldCase(text[i]) == name.text[i];
        // A name must end where the word ends: without this the weekday "ma" would be taken from
        // "Mar 22", and the month name after it would be lost. For "Sept 3", "sep" is refused
        // because "t" follows, and "sept" gives 9 with length 4.
        if (!same || (text.size() > name.text.size() && IsNameByte(text[name.text.size()]))) continue;
        index = name.index;
        length = name.text.size();
    }
    return index;
}

}  // namespace

bool ReadMonthName(TextReader& reader, int& month) {
    reader.SkipSpaces();
    std::size_t length = 0;
    const int index = LongestName(reader.Rest(), kMonthNames, length);
    // `month` keeps its old value on failure.
    if (index < 0) return false;
    reader.Skip(length);
    // The dot may follow a full name as well as an abbreviation.
    if (reader.Peek() == '.') reader.Skip(1);
    month = index;
    return true;
}

void SkipWeekday(TextReader& reader) {
    TextReader ahead = reader;
    ahead.SkipSpaces();
    std::size_t length = 0;
    if (LongestName(ahead.Rest(), kWeekdayNames, length) >= 0) {
        ahead.Skip(length);
        if (ahead.Peek() == '.') ahead.Skip(1);
    } else if (ahead.Take("星期") || ahead.Take("周") || ahead.Take("礼拜")) {
        bool named = false;
        // 日 and 天 both stand for Sunday.
        for (const std::string_view day : {"一", "二", "三", "四", "五", "六", "日", "天"}) {
            if (ahead.Take(day)) {
                named = true;
                break;
            }
        }
        // A prefix such as 周 with no day after it is no weekday, so the caller's reader stays
        // where it was, before any spaces.
        if (!named) return;
    } else {
        return;
    }
    // The comma is optional, so the result is not looked at.
    ahead.Take(',');
    reader = ahead;
}

}  // namespace tavrolin::detail
