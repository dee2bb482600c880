// The field's text, set from bytes and read back as them.

#include "tavrolin/widgets/edit.h"

#include <limits>

#include "tavrolin/text/byte_text.h"

namespace tavrolin::toolkit {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) { setMaxLength(std::numeric_limits<int>::max()); }

std::string TEdit::Text() const { return QStringToBytes(text()); }

void TEdit::SetText(std::string_view text) {
    if (Text() == text) return;
    setText(BytesToQString(text));
}

}  // namespace tavrolin::toolkit
