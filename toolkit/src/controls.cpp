/*
 * Wraps Qt widgets so that their text goes in and out as bytes: setters pass through
 * BytesToQString and getters through QStringToBytes, so bytes that are not UTF-8 survive the trip.
 * The memo's lines keep a byte copy of the editor's document with its line starts; a change of the
 * document only marks that copy stale, and the next reader rebuilds it through Refresh. Whole
 * replacements are checked for capacity and equality before the document is touched. The progress
 * bar and the timer keep their own settings and derive the Qt state from them.
 */
#include "tavrolin/toolkit/controls.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/lines.h"
#include "tavrolin/toolkit/application.h"
#include "tavrolin/toolkit/bytetext.h"

namespace tavrolin::toolkit {

// --- TLabel -----------------------------------------------------------------

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    // By default Qt guesses the format, and a caption that looks like markup would be drawn as
    // rich text.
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
    // The right edge is taken before the resize and held for right-justified text: x 10 and width
    // 100 give 110, so a new width of 60 puts the label at x 50.
    const int right = x() + width();
    const int left = alignment_ == TAlignment::RightJustify ? right - size.width() : x();
    setGeometry(left, y(), size.width(), size.height());
}

// --- TEdit ------------------------------------------------------------------

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit otherwise cuts its text at 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const { return QStringToBytes(text()); }

void TEdit::SetText(std::string_view text) {
    // QLineEdit::setText moves the cursor to the end and drops the undo history, so setting the
    // text already there must not reach it.
    if (Text() == text) return;
    setText(BytesToQString(text));
}

// --- TButton ----------------------------------------------------------------

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // Enter presses the focused button, as Space does. Outside a dialog this
    // makes no button the default one: Enter in a field still presses nothing.
    setAutoDefault(true);
    // OnClick is looked up at each click, so a handler assigned after construction is the one
    // called.
    connect(this, &QPushButton::clicked, this, [this] { CallHandler(OnClick, this); });
}

std::string TButton::Caption() const { return QStringToBytes(text()); }

void TButton::SetCaption(std::string_view caption) {
    if (Caption() == caption) return;
    setText(BytesToQString(caption));
}

// --- TMemoLines / TMemo ----------------------------------------------------

namespace detail {
namespace {

constexpr char16_t kBlockSeparator = QChar::ParagraphSeparator;
constexpr char16_t kSoftBreak = QChar::LineSeparator;

bool BreaksDocumentBlocks(char16_t unit) {
    return unit == kBlockSeparator || unit == kSoftBreak || unit == 0xFDD0 ||
           unit == 0xFDD1;  // QTextBeginningOfFrame, QTextEndOfFrame
}

// Written out byte by byte as escapes, which turn back into the bytes.
void AppendEscaped(QString& document, char16_t unit) {
    const std::string bytes = QStringToBytes(QString(QChar(unit)));
    // U+2029 is E2 80 A9 in UTF-8, so it becomes the units DCE2 DC80 DCA9, none of which ends a
    // block.
    for (const char byte : bytes) document.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(byte))));
}

// The slow way, for texts that hold a character to escape.
QString EscapingDocumentText(const QString& text) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    QString document;
    document.reserve(size);
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        const bool lineBreak = unit == u'\r' && i + 1 < size && units[i + 1] == u'\n';
        if (!lineBreak && !BreaksDocumentBlocks(unit)) continue;
        document.append(QStringView(units + run, i - run));
        if (lineBreak) {
            document.append(u'\n');
            ++i;
        } else {
            AppendEscaped(document, unit);
        }
        run = i + 1;
    }
    document.append(QStringView(units + run, size - run));
    return document;
}

}  // namespace

QString MemoDocumentText(std::string_view crlfText) {
    // One conversion of the whole text, then CR LF made '\n' in place; a
    // character that needs escaping sends the text the slow way.
    QString document = BytesToQString(crlfText);
    const qsizetype size = document.size();
    char16_t* units = reinterpret_cast<char16_t*>(document.data());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit == u'\r' && i + 1 < size && units[i + 1] == u'\n') {
            // `kept` never passes `i`, so writing in place overwrites only units already read.
            units[kept++] = u'\n';
            ++i;
        } else if (BreaksDocumentBlocks(unit)) {
            // The front of `document` may already be rewritten by now, so the slow way starts from
            // a fresh conversion.
            return EscapingDocumentText(BytesToQString(crlfText));
        } else {
            units[kept++] = unit;
        }
    }
    document.truncate(kept);
    return document;
}

bool IsCrLfText(std::string_view text) {
    // Every LF follows a CR and every CR comes before an LF.
    if (text.empty()) return true;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
        if (p == begin || p[-1] != '\r') return false;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
        if (p + 1 == end || p[1] != '\n') return false;
    return true;
}

std::string MemoDocumentBytes(const QString& rawText) {
    std::string bytes;
    // A break is one unit in the raw text but two bytes here. The extra sixteenth leaves room for
    // that, 1600 units reserving 1700 bytes; it is an estimate, and a text that needs more makes
    // the string grow.
    bytes.reserve(static_cast<std::size_t>(rawText.size()) + static_cast<std::size_t>(rawText.size()) / 16);
    const char16_t* units = reinterpret_cast<const char16_t*>(rawText.constData());
    const qsizetype size = rawText.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // The document marks its breaks with these two units. MemoDocumentText escapes the same
        // characters where they occur in the text itself, so what is seen here is a break and not
        // content.
        if (units[i] != kBlockSeparator && units[i] != kSoftBreak) continue;
        AppendQStringBytes(bytes, QStringView(units + run, i - run));
        bytes += "\r\n";
        run = i + 1;
    }
    AppendQStringBytes(bytes, QStringView(units + run, size - run));
    return bytes;
}

}  // namespace detail

TMemoLines::TMemoLines(QPlainTextEdit& editor) : editor_(editor) {
    // Only marks the cached bytes stale. Converting the document on each keystroke would cost a
    // pass over the whole text.
    QObject::connect(editor.document(), &QTextDocument::contentsChanged, &editor, [this] { stale_ = true; });
}

void TMemoLines::Refresh() const {
    if (!stale_) return;
    text_ = detail::MemoDocumentBytes(editor_.document()->toRawText());
    starts_ = LineStarts(text_);
    stale_ = false;
}

std::size_t TMemoLines::Count() const {
    Refresh();
    return starts_.size();
}

std::string_view TMemoLines::Line(std::size_t index) const {
    Refresh();
    // The check comes after Refresh, so the index is measured against the document as it is now.
    // The result is a view that owns no bytes; a caller that keeps a line past the next change
    // must copy it.
    if (index >= starts_.size()) throw std::out_of_range("memo line index out of range");
    return LineAt(text_, starts_, index);
}

std::string TMemoLines::Text() const {
    Refresh();
    return text_;
}

void TMemoLines::SetText(std::string_view text, TEditHistory history) {
    Assign(detail::IsCrLfText(text) ? std::string(text) : NormalizeLineBreaks(text), history);
}

void TMemoLines::SetText(std::string&& text, TEditHistory history) {
    // A text that already has CR LF breaks is moved through, not copied, which matters for a large
    // list.
    Assign(detail::IsCrLfText(text) ? std::move(text) : NormalizeLineBreaks(text), history);
}

void TMemoLines::Assign(std::string crlfText, TEditHistory history) {
    // Thrown before anything is changed, so the old text stays whole.
    if (crlfText.size() > capacity_) throw EInvalidOperation(std::string(messages::kMemoCapacity));
    Refresh();
    // Text equal to the current one leaves the document alone, and with it the cursor and the undo
    // history, even when a fresh history was asked for.
    if (crlfText == text_) return;
    Replace(std::move(crlfText), history);
}

void TMemoLines::Replace(std::string crlfText, TEditHistory history) {
    const QString document = detail::MemoDocumentText(crlfText);
    TUpdateBracket bracket(*this);
    if (history == TEditHistory::Fresh) {
        editor_.setPlainText(document);
    } else {
        // Through a cursor instead of setPlainText, which would drop the undo
        // history: the old text stays on the document's undo stack. Only the
        // latest replacement stays there, so that a list replaced again and
        // again keeps at most one earlier text in memory.
        editor_.document()->clearUndoRedoStacks();
        QTextCursor cursor(editor_.document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(document);
        cursor.endEditBlock();
    }
    // The document now holds exactly these bytes: no need to read it back.
    text_ = std::move(crlfText);
    starts_ = LineStarts(text_);
    // Has to follow the replacement: changing the document fires contentsChanged, which has just
    // set stale_ to true.
    stale_ = false;
}

void TMemoLines::Clear() { SetText(std::string()); }

void TMemoLines::LoadFromFile(const std::string& name) {
    std::string bytes = ReadFileBytes(name, capacity_);
    if (!detail::IsCrLfText(bytes)) bytes = NormalizeLineBreaks(bytes);
    Assign(std::move(bytes), TEditHistory::Fresh);
}

void TMemoLines::SaveToFile(const std::string& name) const {
    Refresh();
    WriteFileBytes(name, text_);
}

void TMemoLines::BeginUpdate() {
    // Calls nest: only the first turns painting off, and only the EndUpdate that brings the count
    // back to 0 turns it on.
    if (updateCount_++ == 0) editor_.setUpdatesEnabled(false);
}

void TMemoLines::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ > 0) return;
    editor_.setUpdatesEnabled(true);
    editor_.viewport()->repaint();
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
    // Kept unclamped, so a range set later can still show it: position 150 under a maximum of 100
    // shows 100, and after SetMax(200) it shows 150.
    position_ = position;
    // Moving the Qt bar costs about a microsecond (style queries, signal):
    // too much for each of a million lines when most steps show nothing.
    const std::int64_t shown = std::clamp(position_, minimum(), std::max(minimum(), maximum()));
    const std::int64_t range = std::int64_t{maximum()} - minimum();
    const bool atEnd = shown == minimum() || shown == maximum();
    // A move of less than one pixel is left out: over a range of 1,000,000 and 200 pixels, 4,999
    // steps give 999,800, still below the range, and 5,000 are shown. The ends are exempt, so the
    // bar does reach full and empty.
    if (!atEnd && std::abs(shown - value()) * std::max(1, width()) < range) return;
    ShowPosition();
}

// QProgressBar ignores a value outside its range; the bar shows it clamped.
void TProgressBar::ShowPosition() { setValue(std::clamp(position_, minimum(), std::max(minimum(), maximum()))); }

// --- TTimer -----------------------------------------------------------------

TTimer::TTimer(QObject* owner) : QObject(owner) {}

void TTimer::SetInterval(int milliseconds) {
    // Restarting for an equal value would begin the interval anew, and a caller that sets it often
    // would put the tick off each time.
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
    // The old timer goes first, so that at most one runs. With no handler, no positive interval or
    // enabled_ false, none is started and timerId_ stays 0.
    if (timerId_ != 0) killTimer(timerId_);
    timerId_ = 0;
    if (!enabled_ || interval_ <= 0 || !onTimer_) return;
    timerId_ = startTimer(interval_);
    if (timerId_ == 0) throw EOutOfResources(std::string(messages::kNoTimers));
}

void TTimer::timerEvent(QTimerEvent* event) {
    // Timer ids other than the one started last belong to the base class.
    if (event->timerId() != timerId_) return QObject::timerEvent(event);
    CallHandler(onTimer_, this);
}

}  // namespace tavrolin::toolkit
