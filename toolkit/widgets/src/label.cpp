// The label's caption, alignment and auto size.

#include "tavrolin/widgets/label.h"

#include "tavrolin/text/byte_text.h"

namespace tavrolin::toolkit {

// Shows a plain-text caption that callers give and read as bytes. A changed caption and every call
// to set auto size or alignment end in FitToText, which resizes the label only while auto size is
// on.
TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

std::string TLabel::Caption() const { return QStringToBytes(text()); }

void TLabel::SetCaption(std::string_view caption) {
    if (Caption() == caption) return;
    setText(BytesToQString(caption));
    FitToText();
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    FitToText();
}

void TLabel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == TAlignment::RightJustify ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
    FitToText();
}

void TLabel::FitToText() {
    if (!autoSize_) return;
    const QSize size = sizeHint();
    const int right = x() + width();
    // The right edge stays put: at x 100 and 50 wide, a hint of 80 gives 150 - 80 = 70.
    const int left = alignment_ == TAlignment::RightJustify ? right - size.width() : x();
    setGeometry(left, y(), size.width(), size.height());
}

}  // namespace tavrolin::toolkit
