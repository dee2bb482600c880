// A top-level form: its canvas inside a scroll area, its caption, bounds and
// font, and the scroll range that keeps every control in reach.

#include "tavrolin/widgets/forms.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QTimer>
#include <QWindow>

#include <cmath>

#include "tavrolin/widgets/application.h"
#include "tavrolin/text/byte_text.h"

namespace tavrolin::toolkit {

QFont DesignFont(const QWidget& widget, const QString& family, int pixelHeight) {
    QFont font(family);
    const int dpi = widget.logicalDpiY() > 0 ? widget.logicalDpiY() : TForm::DesignPixelsPerInch;
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(double(pixelHeight) * dpi / TForm::DesignPixelsPerInch))));
    return font;
}

TForm::TForm(QWidget* owner) : QScrollArea(owner), canvas_(new QWidget) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    canvas_->setBackgroundRole(QPalette::Button);
    canvas_->setAutoFillBackground(true);
    setWidget(canvas_);
}

std::string TForm::Caption() const { return QStringToBytes(windowTitle()); }

void TForm::SetCaption(std::string_view caption) {
    if (Caption() == caption) return;
    setWindowTitle(BytesToQString(caption));
}

void TForm::SetBounds(int left, int top, int width, int height) {
    outer_ = QRect(left, top, width, height);
    PlaceOuterFrame();
}

void TForm::PlaceOuterFrame() {
    // Until the window is shown, the frame's size is unknown and taken as 0.
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    resize(std::max(1, outer_.width() - frame.left() - frame.right()),
           std::max(1, outer_.height() - frame.top() - frame.bottom()));
    move(outer_.topLeft());  // a top-level's position is its frame's
}

void TForm::SetWindowFont(const QString& family, int pixelHeight) { setFont(DesignFont(*this, family, pixelHeight)); }

int TForm::Scaled(int designPixels) const {
    const int textHeight = QFontMetrics(font()).height();
    return static_cast<int>(std::lround(double(designPixels) * textHeight / DesignTextHeight));
}

void TForm::FitScrollRange() {
    const QRect extent = canvas_->childrenRect();
    canvas_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

void TForm::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The window system tells the frame's size once the window is mapped.
    if (framePlaced_ || !outer_.isValid()) return;
    framePlaced_ = true;
    QTimer::singleShot(0, this, [this] { PlaceOuterFrame(); });
}

void TForm::closeEvent(QCloseEvent* event) {
    bool close = true;
    try {
        close = CloseQuery();
    } catch (...) {
        // A failure while asking (a save that failed) is shown; the form stays.
        if (Application != nullptr) Application->ShowCurrentException();
        close = false;
    }
    if (!close) {
        event->ignore();
        return;
    }
    QScrollArea::closeEvent(event);
    if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

}  // namespace tavrolin::toolkit
