#pragma once
// The form's single-line field, which speaks bytes.

#include <QLineEdit>

#include <string>
#include <string_view>

namespace tavrolin::toolkit {

// A single-line field with no length limit. Focus taken by Tab selects all.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);

    std::string Text() const;
    void SetText(std::string_view text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
};

}  // namespace tavrolin::toolkit
