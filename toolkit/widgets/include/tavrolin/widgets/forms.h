#pragma once
// A top-level form: a fixed canvas of controls inside a scroll area, so that a
// window smaller than its controls shows scroll bars and nothing moves when it
// is resized. Sizes are pixels at the form's design text height.

#include <QScrollArea>

#include <string>
#include <string_view>

namespace tavrolin::toolkit {

class TForm : public QScrollArea {
public:
    // The text height of the font the forms are laid out for, and the screen
    // density they are drawn for.
    static constexpr int DesignTextHeight = 13;
    static constexpr int DesignPixelsPerInch = 96;

    explicit TForm(QWidget* owner = nullptr);

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // Outer rectangle: frame and title bar included, as far as the window
    // system tells the frame's size.
    void SetBounds(int left, int top, int width, int height);
    // Controls are children of the canvas, at canvas coordinates.
    QWidget* Canvas() const { return canvas_; }
    // The window font by family and pixel height at DesignPixelsPerInch; the
    // height follows the screen's density.
    void SetWindowFont(const QString& family, int pixelHeight);
    // A design length scaled by the window font's text height against
    // DesignTextHeight, rounded to nearest.
    int Scaled(int designPixels) const;
    // The canvas is at least as large as the controls' extent.
    void FitScrollRange();

protected:
    // Asked before the form closes; false keeps it open.
    virtual bool CloseQuery() { return true; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceOuterFrame();

    QWidget* canvas_;
    QRect outer_;
    bool framePlaced_ = false;
};

// A font of `family` at `pixelHeight` pixels at DesignPixelsPerInch, scaled to
// the density of the screen `widget` is on.
QFont DesignFont(const QWidget& widget, const QString& family, int pixelHeight);

}  // namespace tavrolin::toolkit
