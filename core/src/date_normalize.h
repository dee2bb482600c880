#pragma once
// A pasted date-time text made plain before it is read: the spaces and
// full-width forms of spreadsheets and input methods become ASCII, and a
// stamp copied with its brackets gives up its inside.

#include <string>
#include <string_view>

namespace tavrolin::detail {

// A tab, a no-break, narrow no-break or ideographic space becomes a space,
// full-width ASCII (１５：００) its ASCII form; every other byte stays.
std::string Normalize(std::string_view text);

// The inside of a text that starts (after spaces) with '[' and has a ']'
// later; what follows the closing bracket is not looked at. Any other text
// as it is.
std::string_view InsideBrackets(std::string_view text);

}  // namespace tavrolin::detail
