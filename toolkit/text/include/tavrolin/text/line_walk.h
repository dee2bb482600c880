#pragma once
// Reading a text of pieces line by line: the lines of a loaded file straight
// from its index, other bytes split at their CR LF breaks. The one walk of
// the batch, of a batch's converted view and of the list's streaming reads.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

// take(source, from, to) for each piece of a text, in order.
using PieceVisitor = std::function<void(const TextSource&, std::size_t, std::size_t)>;
// Calls its argument for each piece of the text to read.
using PieceWalk = std::function<void(const PieceVisitor&)>;

// Hands every line of the text `walk` gives (without its CR LF) to `take`,
// in order; a text that does not end with a break ends with a line without one.
void ForEachLineOf(const PieceWalk& walk, const std::function<void(std::string_view)>& take);

}  // namespace tavrolin::toolkit
