// The button's caption and its click, run through the application's handler.

#include "tavrolin/widgets/button.h"

#include "tavrolin/text/byte_text.h"
#include "tavrolin/widgets/application.h"

namespace tavrolin::toolkit {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // Enter presses the focused button, as Space does. Outside a dialog this
    // makes no button the default one: Enter in a field still presses nothing.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, [this] { CallHandler(OnClick, this); });
}

std::string TButton::Caption() const { return QStringToBytes(text()); }

void TButton::SetCaption(std::string_view caption) {
    if (Caption() == caption) return;
    setText(BytesToQString(caption));
}

}  // namespace tavrolin::toolkit
