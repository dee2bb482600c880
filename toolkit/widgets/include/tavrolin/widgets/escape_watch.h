#pragma once
// Escape pressed anywhere in the program while a long command of the window's
// own thread runs its slices: the key is taken, and the command asks whether
// it came.

#include <QObject>

namespace tavrolin::toolkit {

class TEscapeWatch final : public QObject {
public:
    TEscapeWatch();
    ~TEscapeWatch() override;
    TEscapeWatch(const TEscapeWatch&) = delete;
    TEscapeWatch& operator=(const TEscapeWatch&) = delete;

    // Whether Escape was pressed since the watch was made.
    bool Pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace tavrolin::toolkit
