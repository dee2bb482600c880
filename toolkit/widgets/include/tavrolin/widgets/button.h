#pragma once
// The form's push button, with its caption in bytes and its click handler.

#include <QPushButton>

#include <string>
#include <string_view>

#include "tavrolin/widgets/events.h"

namespace tavrolin::toolkit {

// Pressed by a click, or by Space or Enter while it has the focus.
class TButton : public QPushButton {
public:
    explicit TButton(QWidget* parent);

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    TNotifyEvent OnClick;
};

}  // namespace tavrolin::toolkit
