#include "tavrolin/toolkit/controls.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "tavrolin/errors.h"
#include "tavrolin/lines.h"
#include "tavrolin/toolkit/bytetext.h"

namespace tavrolin::toolkit {

// --- TLabel -----------------------------------------------------------------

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
    const int left = alignment_ == TAlignment::RightJustify ? right - size.width() : x();
    setGeometry(left, y(), size.width(), size.height());
}

// --- TEdit ------------------------------------------------------------------

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const { return QStringToBytes(text()); }

void TEdit::SetText(std::string_view text) {
    if (Text() == text) return;
    setText(BytesToQString(text));
}

// --- TButton ----------------------------------------------------------------

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // Enter presses the focused button, as Space does. Outside a dialog this
    // makes no button the default one: Enter in a field still presses nothing.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) OnClick(this);
    });
}

std::string TButton::Caption() const { return QStringToBytes(text()); }

void TButton::SetCaption(std::string_view caption) {
    if (Caption() == caption) return;
    setText(BytesToQString(caption));
}

// --- TMemoLines / TMemo ----------------------------------------------------

namespace detail {
namespace {

bool BreaksDocumentBlocks(char16_t unit) {
    return unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == 0xFDD0 ||
           unit == 0xFDD1;  // QTextBeginningOfFrame, QTextEndOfFrame
}

QString EscapeForDocument(std::string_view line) {
    QString text = BytesToQString(line);
    QString escaped;
    for (const QChar ch : text) {
        if (!BreaksDocumentBlocks(ch.unicode())) {
            escaped.append(ch);
            continue;
        }
        // Written out byte by byte as escapes, which turn back into the bytes.
        const std::string bytes = QStringToBytes(QString(ch));
        for (const char byte : bytes) escaped.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(byte))));
    }
    return escaped;
}

}  // namespace

QString MemoDocumentText(std::string_view crlfText) {
    QString document;
    for (std::size_t start = 0;;) {
        const std::size_t end = crlfText.find("\r\n", start);
        document.append(EscapeForDocument(crlfText.substr(start, end - start)));
        if (end == std::string_view::npos) break;
        document.append(u'\n');
        start = end + 2;
    }
    return document;
}

std::string MemoBlockBytes(const QString& blockText) {
    std::string bytes;
    bool first = true;
    for (const QString& piece : blockText.split(QChar::LineSeparator)) {
        if (!first) bytes += "\r\n";
        bytes += QStringToBytes(piece);
        first = false;
    }
    return bytes;
}

}  // namespace detail

TMemoLines::TMemoLines(QPlainTextEdit& editor) : editor_(editor) {
    QObject::connect(editor.document(), &QTextDocument::contentsChanged, &editor, [this] { stale_ = true; });
}

void TMemoLines::Refresh() const {
    if (!stale_) return;
    std::string text;
    const QTextDocument* document = editor_.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin()) text += "\r\n";
        text += detail::MemoBlockBytes(block.text());
    }
    text_ = std::move(text);
    starts_ = LineStarts(text_);
    stale_ = false;
}

std::size_t TMemoLines::Count() const {
    Refresh();
    return starts_.size();
}

std::string_view TMemoLines::Line(std::size_t index) const {
    Refresh();
    if (index >= starts_.size()) throw std::out_of_range("memo line index out of range");
    return LineAt(text_, starts_, index);
}

std::string TMemoLines::Text() const {
    Refresh();
    return text_;
}

void TMemoLines::SetText(std::string_view text) {
    const std::string normalized = NormalizeLineBreaks(text);
    if (normalized == Text()) return;
    editor_.setPlainText(detail::MemoDocumentText(normalized));
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), lines_(*this) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
}

// --- TProgressBar -----------------------------------------------------------

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void TProgressBar::SetMin(std::int32_t min) {
    setMinimum(min);
    ShowPosition();
}

void TProgressBar::SetMax(std::int32_t max) {
    setMaximum(max);
    ShowPosition();
}

void TProgressBar::SetPosition(std::int32_t position) {
    position_ = position;
    ShowPosition();
}

// QProgressBar ignores a value outside its range; the bar shows it clamped.
void TProgressBar::ShowPosition() { setValue(std::clamp(position_, minimum(), std::max(minimum(), maximum()))); }

// --- TTimer -----------------------------------------------------------------

TTimer::TTimer(QObject* owner) : QObject(owner) {}

void TTimer::SetInterval(int milliseconds) {
    if (interval_ == milliseconds) return;
    interval_ = milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    Restart();
}

void TTimer::Restart() {
    if (timerId_ != 0) killTimer(timerId_);
    timerId_ = 0;
    if (!enabled_ || interval_ <= 0 || !onTimer_) return;
    timerId_ = startTimer(interval_);
    if (timerId_ == 0) throw EOutOfResources(std::string(messages::kNoTimers));
}

void TTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerId_) return QObject::timerEvent(event);
    if (onTimer_) onTimer_(this);
}

}  // namespace tavrolin::toolkit
