#pragma once
// The form's label: bytes shown as plain text, sized to them on request.

#include <QLabel>

#include <string>
#include <string_view>

namespace tavrolin::toolkit {

enum class TAlignment { LeftJustify, RightJustify };

// Draws only its text, over whatever lies behind it; takes no focus.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent);

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // An auto-sized label follows its text; a right-aligned one keeps its
    // right edge and grows or shrinks on the left.
    void SetAutoSize(bool autoSize);
    void SetAlignment(TAlignment alignment);

private:
    void FitToText();

    bool autoSize_ = false;
    TAlignment alignment_ = TAlignment::LeftJustify;
};

}  // namespace tavrolin::toolkit
