// The update bracket held open for a scope.

#include "tavrolin/text/update_bracket.h"

#include "tavrolin/text/memo_lines.h"

namespace tavrolin::toolkit {

TUpdateBracket::TUpdateBracket(TMemoLines& lines) : lines_(lines) { lines_.BeginUpdate(); }

TUpdateBracket::~TUpdateBracket() { lines_.EndUpdate(); }

}  // namespace tavrolin::toolkit
