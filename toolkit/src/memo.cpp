// The memo control: rows drawn straight from the bytes of MemoText where
// MemoLayout places them, and the keys, mouse, clipboard and input method
// that edit it.

#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "tavrolin/lines.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/toolkit/application.h"
#include "tavrolin/toolkit/bytetext.h"
#include "tavrolin/toolkit/encoding.h"
#include "tavrolin/toolkit/memo.h"
#include "tavrolin/toolkit/memo_find_bar.h"

namespace tavrolin::toolkit {
namespace {

constexpr int kMargin = 4;                 // around the text, as Qt's own editors leave
constexpr int kRunLength = 32;  // characters drawn at one computed x, so that rounding cannot drift far

// The name of the control character a picture stands for (U+2400 for NUL
// up to U+2421 for DEL), or an empty string for any other character. These
// marks are drawn by the memo itself: few installed fonts have the pictures.
QLatin1StringView ControlName(char32_t shown) {
    static constexpr const char* kNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
                                             "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1",
                                             "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB",
                                             "ESC", "FS",  "GS",  "RS",  "US"};
    // The offset from U+2400 is the control code itself: U+241B gives index 27, ESC. U+2420 lies
    // just past the table and gets no name.
    if (shown >= 0x2400 && shown < 0x2400 + std::size(kNames)) return QLatin1StringView(kNames[shown - 0x2400]);
    if (shown == 0x2421) return QLatin1StringView("DEL");
    return {};
}

// The small font the control marks are written in.
QFont MarkFont(const QFont& text) {
    QFont small = text;
    // pixelSize() is -1 for a font sized in points, so each kind of size is scaled in its own
    // unit. A 13 pixel font gives 13 * 7 / 10 = 9 pixels, and the floor of 6 keeps tiny fonts
    // legible.
    if (text.pixelSize() > 0) {
        small.setPixelSize(std::max(6, text.pixelSize() * 7 / 10));
    } else {
        small.setPointSizeF(std::max(4.0, text.pointSizeF() * 0.7));
    }
    return small;
}

void AppendShown(QString& run, char32_t shown) {
    // QString holds UTF-16, so a character from U+10000 up takes a surrogate pair.
    if (shown < 0x10000) {
        run.append(QChar(char16_t(shown)));
    } else {
        run.append(QChar(QChar::highSurrogate(shown)));
        run.append(QChar(QChar::lowSurrogate(shown)));
    }
}

// The text of a paste or a drop. Raw text that is not UTF-8 but is GB18030,
// as a program on a Chinese system may offer it, is read as GB18030, as the
// same bytes loaded from a file would be.
QString TextOf(const QMimeData* mime) {
    if (mime == nullptr) return {};
    // The raw bytes are examined only when the source offers plain text without also offering it
    // as UTF-8; an explicit UTF-8 format leaves nothing to detect.
    if (!mime->hasFormat(QStringLiteral("text/plain;charset=utf-8")) && mime->hasFormat(QStringLiteral("text/plain"))) {
        const QByteArray raw = mime->data(QStringLiteral("text/plain"));
        const std::string_view bytes(raw.constData(), static_cast<std::size_t>(raw.size()));
        if (DetectEncoding(bytes) == TextEncoding::Gb18030) return BytesToQString(bytes, TextEncoding::Gb18030);
    }
    return mime->text();
}

QString EncodingLabel(TextEncoding encoding) {
    const std::string_view name = EncodingName(encoding);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString ClipboardText(QClipboard::Mode mode) { return TextOf(QGuiApplication::clipboard()->mimeData(mode)); }

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent), lines_(*this) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // In a scroll area the mouse and drag events arrive at the viewport, so drops have to be
    // allowed there.
    viewport()->setAcceptDrops(true);
    CreateEncodingIndicator();
    UpdateMetrics();
}

// --- encoding -------------------------------------------------------------------

void TMemo::SetEncoding(TextEncoding encoding) {
    if (encoding == text_.Encoding()) return;
    text_.SetEncoding(encoding);
    // Closes the open typing step, so text typed under the new encoding does not join bytes typed
    // under the old one.
    text_.CloseStep();
    // Both ends are moved to boundaries of the new encoding. E4 BD A0 E5 A5 BD is two characters
    // in UTF-8 with a boundary at 3; read as GB18030 it is three pairs, and offset 3 falls inside
    // the second, so it moves back to 2.
    selection_.anchor = text_.BoundaryAtOrBefore(selection_.anchor);
    selection_.cursor = text_.BoundaryAtOrBefore(selection_.cursor);
    // -1 means that no x is remembered for vertical moves. The old one was measured with other
    // glyphs.
    column_ = -1;
    // The same bytes now give other glyphs and widths. This comes before UpdateScrollBars, which
    // takes its range from the widest line.
    layout_.MeasureAll();
    UpdateScrollBars();
    UpdateEncodingIndicator();
    EnsureCursorVisible();
    viewport()->update();
}

QMenu* TMemo::CreateEncodingMenu(QWidget* parent) {
    // Owned by `parent`, and built anew for each caller: the indicator keeps one, and each context
    // menu gets its own. The check marks are set on opening because the encoding can change by way
    // of the other menu or with a new text.
    auto* menu = new QMenu(QStringLiteral("&Encoding"), parent);
    auto* group = new QActionGroup(menu);
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gb18030}) {
        QAction* action = menu->addAction(EncodingLabel(encoding));
        action->setCheckable(true);
        action->setActionGroup(group);
        action->setData(static_cast<int>(encoding));
        connect(action, &QAction::triggered, this, [this, encoding] { SetEncoding(encoding); });
    }
    // Checked on the one in force whenever it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, group] {
        // setChecked does not emit triggered, so bringing the marks up to date does not call
        // SetEncoding.
        for (QAction* action : group->actions())
            action->setChecked(action->data().toInt() == static_cast<int>(text_.Encoding()));
    });
    return menu;
}

void TMemo::CreateEncodingIndicator() {
    // Quiet, beside the horizontal scroll bar inside the frame: it moves no
    // control and covers no text. A click offers the other encoding.
    encodingIndicator_ = new QToolButton(this);
    encodingIndicator_->setObjectName(QStringLiteral("encoding"));
    encodingIndicator_->setAutoRaise(true);
    // A click here must not take the focus from the text, or the cursor would vanish and typing
    // would go elsewhere.
    encodingIndicator_->setFocusPolicy(Qt::NoFocus);
    encodingIndicator_->setPopupMode(QToolButton::InstantPopup);
    encodingIndicator_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    encodingIndicator_->setStyleSheet(QStringLiteral("QToolButton { padding: 0 4px; border: none; }"
                                                     "QToolButton::menu-indicator { image: none; width: 0; }"));
    encodingIndicator_->setForegroundRole(QPalette::PlaceholderText);
    encodingIndicator_->setToolTip(QStringLiteral("The encoding the list is read in"));
    encodingIndicator_->setMenu(CreateEncodingMenu(encodingIndicator_));
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    QFont small = font();
    small.setPixelSize(std::max(8, barHeight - 4));
    encodingIndicator_->setFont(small);
    // Held to the scroll bar's own height, so the indicator cannot make that strip taller and take
    // room from the rows.
    encodingIndicator_->setFixedHeight(barHeight);
    addScrollBarWidget(encodingIndicator_, Qt::AlignRight);
    UpdateEncodingIndicator();
}

void TMemo::UpdateEncodingIndicator() {
    encodingIndicator_->setText(EncodingLabel(text_.Encoding()));
}

// --- metrics and scrolling --------------------------------------------------

void TMemo::UpdateMetrics() {
    drawFont_ = font();
    // The layout adds up the advance of each character measured alone. Kerning would shift
    // characters inside a drawn run, and the cursor and selection would no longer meet them.
    drawFont_.setKerning(false);
    const QFontMetricsF metrics(drawFont_);
    // At least 1, because row numbers are found by dividing by it. Set before UpdateScrollBars,
    // which counts visible rows with it.
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    markFont_ = MarkFont(drawFont_);
    const QFontMetricsF markMetrics(markFont_);
    // The metrics are captured by value, so the layout goes on measuring with this font until the
    // next call hands it a new function. The width given for a control name must match the box
    // that DrawPiece frames for it.
    layout_.SetMeasure([metrics, markMetrics](char32_t shown) {
        if (const QLatin1StringView name = ControlName(shown); !name.isEmpty())
            return std::ceil(markMetrics.horizontalAdvance(name)) + 4;  // the frame and a pixel either side
        QString one;
        AppendShown(one, shown);
        return metrics.horizontalAdvance(one);
    });
    UpdateScrollBars();
    viewport()->update();
}

std::size_t TMemo::OffsetAtPoint(QPoint point) const {
    // A point above the text counts as row 0 and one below it as the last piece, so a drag beyond
    // the edges still finds an offset. With 18 pixel rows, y 58 is row (58 - 4) / 18 = 3, and a
    // scroll value of 100 makes that piece 103.
    const int row = std::max(0, (point.y() - kMargin) / lineHeight_);
    const std::size_t piece = std::min(text_.PieceCount() - 1,
                                       static_cast<std::size_t>(verticalScrollBar()->value()) + static_cast<std::size_t>(row));
    return layout_.OffsetAtX(piece, point.x() - TextLeft() + ScrollX());
}

int TMemo::VisibleRows() const { return std::max(1, (viewport()->height() - kMargin) / lineHeight_); }

// The horizontal bar counts in steps of horizontalUnit_ pixels; positions in pixels have to be
// read through here.
double TMemo::ScrollX() const { return double(horizontalScrollBar()->value()) * horizontalUnit_; }

double TMemo::TextLeft() const { return kMargin; }

void TMemo::UpdateScrollBars() {
    const int rows = VisibleRows();
    const std::size_t pieces = text_.PieceCount();
    // The last scroll position puts the last piece on the bottom full row: 100 pieces and 30 rows
    // give 0 to 70. The test keeps the unsigned difference from wrapping for a short text.
    const std::size_t maxFirst = pieces > std::size_t(rows) ? pieces - rows : 0;
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::size_t>(maxFirst, std::numeric_limits<int>::max())));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);

    const double total = layout_.Widest() + 2 * kMargin + 2;
    const double width = viewport()->width();
    // Scroll bar values are ints, so a very wide text scrolls in coarser steps: 2.5e9 pixels give
    // a unit of 3 and a range of about 833 million. It is set first, since the range and both
    // steps below divide by it.
    horizontalUnit_ = std::max(1, static_cast<int>(std::ceil(total / 1e9)));
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil((total - width) / horizontalUnit_))));
    horizontalScrollBar()->setPageStep(std::max(1, static_cast<int>(width) / horizontalUnit_));
    horizontalScrollBar()->setSingleStep(std::max(1, 20 / horizontalUnit_));
}

void TMemo::EnsureCursorVisible() {
    const std::size_t piece = text_.PieceOf(selection_.cursor);
    const std::size_t first = static_cast<std::size_t>(verticalScrollBar()->value());
    const std::size_t rows = static_cast<std::size_t>(VisibleRows());
    if (piece < first) {
        verticalScrollBar()->setValue(static_cast<int>(piece));
    } else if (piece >= first + rows) {
        // Scrolls just far enough to make the cursor's row the last full one: piece 50 with 20
        // rows gives 31, showing 31 to 50.
        verticalScrollBar()->setValue(static_cast<int>(piece - rows + 1));
    }
    const double x = XOf(selection_.cursor);
    const double width = std::max(1, viewport()->width() - 2 * kMargin);
    if (x < ScrollX()) {
        // Rounding down here, and up in the other branch, keeps the cursor in view when one step
        // of the bar is several pixels. The extra 1 there is the width of the cursor line.
        horizontalScrollBar()->setValue(static_cast<int>(std::floor(x / horizontalUnit_)));
    } else if (x + 1 > ScrollX() + width) {
        horizontalScrollBar()->setValue(static_cast<int>(std::ceil((x + 1 - width) / horizontalUnit_)));
    }
}

// --- drawing ------------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(drawFont_);
    const auto [selectionBegin, selectionEnd] = Selection();
    const std::size_t first = static_cast<std::size_t>(verticalScrollBar()->value());
    // Two rows more than fit, since the height is seldom a whole number of rows and the top margin
    // shifts them. Only the pieces in view are visited, so painting does not slow with the length
    // of the text.
    const std::size_t rows = static_cast<std::size_t>(viewport()->height() / lineHeight_) + 2;
    for (std::size_t row = 0; row < rows && first + row < text_.PieceCount(); ++row)
        DrawPiece(painter, first + row, kMargin + static_cast<int>(row) * lineHeight_, selectionBegin, selectionEnd);

    const std::size_t cursorPiece = text_.PieceOf(selection_.cursor);
    if (cursorPiece < first || cursorPiece >= first + rows) return;
    const double x = TextLeft() + XOf(selection_.cursor) - ScrollX();
    const int y = kMargin + static_cast<int>(cursorPiece - first) * lineHeight_;
    if (!preedit_.isEmpty()) {
        // Text still being composed is painted over the row at the cursor and underlined. It is
        // not in text_ yet, so nothing to its right is moved aside.
        const QRectF box(x, y, QFontMetricsF(drawFont_).horizontalAdvance(preedit_), lineHeight_);
        painter.fillRect(box, palette().base());
        painter.setPen(palette().text().color());
        painter.drawText(QPointF(x, y + ascent_), preedit_);
        painter.drawLine(QPointF(box.left(), box.bottom() - 1), QPointF(box.right(), box.bottom() - 1));
        return;
    }
    if (hasFocus() && cursorShown_) painter.fillRect(QRectF(x, y, 1, lineHeight_), palette().text());
}

// Draws one piece, walking glyph by glyph from a mark near the left edge of the view. Characters
// gather in `run` and are drawn together; a change of colour, a full run, a tab or a special glyph
// sends the run out first.
void TMemo::DrawPiece(QPainter& painter, std::size_t piece, int y, std::size_t selectionBegin,
                      std::size_t selectionEnd) const {
    const std::size_t start = text_.PieceStart(piece);
    const std::size_t end = text_.PieceEnd(piece);
    const double scrollX = ScrollX();
    // Two scales are in use: mark.x, runX and `right` count from the start of the line, and adding
    // `left` turns them into viewport positions.
    const double left = TextLeft() - scrollX;
    const double right = scrollX + viewport()->width();

    // The selection's band first, the text over it.
    if (selectionBegin < selectionEnd && selectionBegin <= end && selectionEnd > start) {
        // A selection that begins before this piece starts at its left edge. The test above lets
        // selectionBegin equal `end`, so a selection of nothing but the break still shows as a
        // band from the end of the text.
        const double from = selectionBegin <= start ? 0 : XOf(selectionBegin);
        const double to = selectionEnd > end ? right + kMargin : XOf(selectionEnd);  // the break too: to the edge
        painter.fillRect(QRectF(left + from, y, std::max(to - from, 0.0), lineHeight_), palette().highlight());
    }

    // The mark may lie left of the view. The loop then steps over the glyphs that end before
    // scrollX, still adding their advances, so that x is right when the first visible one is
    // drawn.
    MemoLayout::Mark mark = layout_.StartMark(piece, end, scrollX);
    QString run;
    double runX = 0;
    QColor runColor;
    const auto flush = [&] {
        if (run.isEmpty()) return;
        painter.setPen(runColor);
        painter.drawText(QPointF(left + runX, y + ascent_), run);
        run.clear();
    };
    const QColor plain = palette().text().color();
    const QColor selected = palette().highlightedText().color();
    const QColor stand_in = palette().placeholderText().color();
    while (mark.at < end && mark.x < right) {
        const Glyph glyph = layout_.GlyphAt(mark.at);
        // A tab's width depends on where it starts, so it is asked for with the current x; other
        // glyphs have a fixed advance.
        const double advance = glyph.tab ? layout_.TabAdvance(mark.x) : layout_.Advance(glyph.shown);
        if (mark.x + advance > scrollX && !glyph.tab) {
            const bool inSelection = mark.at >= selectionBegin && mark.at < selectionEnd;
            const QColor color = inSelection ? selected : glyph.special ? stand_in : plain;
            // The waiting run has one colour and one start x, so it must go out before a glyph
            // that does not fit it. The limit on its length makes the next run start again from a
            // computed x.
            if (color != runColor || run.size() >= kRunLength || glyph.special) flush();
            if (run.isEmpty()) {
                runX = mark.x;
                runColor = color;
            }
            if (const QLatin1StringView name = ControlName(glyph.shown); !name.isEmpty()) {
                // A framed abbreviation (NUL, ESC, ...) in the stand-in colour.
                const QRectF box(left + mark.x + 1, y + 2, advance - 2, lineHeight_ - 4);
                painter.setPen(color);
                painter.drawRect(box);
                painter.setFont(markFont_);
                painter.drawText(box, Qt::AlignCenter, name);
                // Put back at once, because the runs that follow are drawn with whatever font the
                // painter holds.
                painter.setFont(drawFont_);
            } else {
                AppendShown(run, glyph.shown);
            }
            if (glyph.special) flush();
        } else {
            flush();
        }
        // Runs for skipped glyphs and tabs as well; without it x and the offset would part and the
        // loop would not end.
        mark.x += advance;
        mark.at += glyph.length;
    }
    flush();
}

// The rows are drawn by scroll position, so any scroll simply redraws the viewport and no pixels
// are shifted.
void TMemo::scrollContentsBy(int, int) { viewport()->update(); }

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible rows and the width of the view both enter the scroll ranges.
    UpdateScrollBars();
}

void TMemo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateMetrics();
}

// --- cursor and selection -----------------------------------------------------

void TMemo::SetCursorPosition(std::size_t at, bool keepAnchor) {
    // An offset past the end goes to the end of the text.
    MoveTo(std::min(at, text_.Size()), keepAnchor);
}

std::pair<std::size_t, std::size_t> TMemo::Selection() const {
    return {selection_.Begin(), selection_.End()};
}

std::string TMemo::SelectedText() const {
    const auto [begin, end] = Selection();
    // A copy of much of a full list: its pages come in 2 MiB at a time.
    std::string bytes;
    bytes.reserve(end - begin);
    AdviseHugePages(bytes.data(), bytes.capacity());
    // The text may come in several runs, which are appended in order. The room was reserved for
    // all of them, so the buffer that got the advice is not replaced on the way.
    text_.ForEachRun(begin, end - begin, [&](std::string_view run) { bytes.append(run); });
    return bytes;
}

void TMemo::MoveTo(std::size_t at, bool keepAnchor, bool keepColumn) {
    selection_.MoveTo(at, keepAnchor);
    // Only vertical moves keep the column. After any other move, the next Up or Down measures it
    // from the new cursor.
    if (!keepColumn) column_ = -1;
    // Typing that goes on elsewhere becomes an undo step of its own.
    text_.CloseStep();
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
}

void TMemo::SelectAll() {
    // Only the anchor is set here; MoveTo then takes the cursor to the end and keeps it.
    selection_.anchor = 0;
    MoveTo(text_.Size(), true);
}

void TMemo::RestartBlink() {
    // The cursor is shown at once after a move or an edit, so it stays visible while keys are held
    // down.
    cursorShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        // The flash time covers a whole cycle of on and off, so 1000 ms means a change every 500.
        // At 0 or less the cursor does not blink and stays shown.
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
}

void TMemo::timerEvent(QTimerEvent* event) {
    // The scroll area may have timers of its own; their events go on to it.
    if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    cursorShown_ = !cursorShown_;
    viewport()->update();
}

void TMemo::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

// --- editing ------------------------------------------------------------------

void TMemo::ReplaceText(std::string crlfText, TEditHistory history, TextEncoding encoding) {
    // Compared before SetEncoding overwrites the old value. The encoding is set before the text is
    // assigned, so the new bytes are read in it from the start.
    const bool newEncoding = encoding != text_.Encoding();
    text_.SetEncoding(encoding);
    text_.Assign(std::move(crlfText), history == TEditHistory::Undoable);
    AfterReplace(history, newEncoding);
}

void TMemo::ReplaceSource(std::shared_ptr<const TextSource> source, TEditHistory history, TextEncoding encoding) {
    const bool newEncoding = encoding != text_.Encoding();
    text_.SetEncoding(encoding);
    text_.AssignSource(std::move(source), history == TEditHistory::Undoable);
    AfterReplace(history, newEncoding);
}

void TMemo::SourceGrew(const std::shared_ptr<const TextSource>& source, std::size_t oldSize, std::size_t newSize) {
    // Bytes were added at the end of the same source. The cursor is not moved or scrolled to, so
    // the view stays where the user put it while a load goes on.
    if (!text_.Grow(source, oldSize, newSize)) return;
    AfterChange();
    viewport()->update();
}

void TMemo::AfterReplace(TEditHistory history, bool newEncoding) {
    if (newEncoding) UpdateEncodingIndicator();
    // The old offsets may lie past the end of the new text, so the selection is reset before
    // anything is laid out or drawn from it.
    selection_.CollapseTo(0);
    column_ = -1;
    AfterChange();
    // An undoable replacement keeps the scroll position as far as the new ranges allow; a fresh
    // text starts at its top left corner.
    if (history == TEditHistory::Fresh) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
    viewport()->update();
}

void TMemo::HoldDisplay(bool held) {
    setUpdatesEnabled(!held);
    // Draws at once, without waiting for the event loop.
    if (!held) viewport()->repaint();
}

// The way in for typed, pasted, dropped and deleted text. It replaces the range, puts the cursor
// behind the new bytes and brings layout, scroll bars and view up to date. Undo, redo and whole
// replacements change text_ by other ways and do those steps themselves.
void TMemo::Edit(std::size_t at, std::size_t length, std::string_view crlfBytes, TEditKind kind) {
    if (lines_.Loading()) return;  // the text is still growing at its end: read only till then
    selection_.CollapseTo(text_.Replace(at, length, crlfBytes, kind));
    column_ = -1;
    AfterChange();
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
}

void TMemo::AfterChange() {
    // The layout comes first, because the scroll bars take the widest line from it.
    layout_.AfterChange();
    UpdateScrollBars();
}

void TMemo::InsertText(std::string_view bytes) {
    // An empty selection has begin equal to end, so the same call serves to insert and to replace.
    const auto [begin, end] = Selection();
    Edit(begin, end - begin, ToCrLf(bytes), TEditKind::Typing);
}

void TMemo::TypeText(const QString& text) {
    const auto [begin, end] = Selection();
    Edit(begin, end - begin, BytesOf(text), TEditKind::Typing);
}

// The text is first turned into bytes of the memo's encoding, then its breaks are made CR LF,
// which MemoText requires of whatever it is given.
std::string TMemo::BytesOf(const QString& text) const { return ToCrLf(QStringToBytes(text, text_.Encoding())); }

void TMemo::DeleteSelection() {
    const auto [begin, end] = Selection();
    if (begin != end) Edit(begin, end - begin, {}, TEditKind::Separate);
}

void TMemo::Undo() {
    if (!text_.CanUndo()) return;
    const std::size_t at = text_.Undo();
    // The layout and scroll ranges must match the changed text before MoveTo, which measures the
    // cursor's x and scrolls to it.
    AfterChange();
    MoveTo(at, false);
}

void TMemo::Redo() {
    if (!text_.CanRedo()) return;
    const std::size_t at = text_.Redo();
    AfterChange();
    MoveTo(at, false);
}

namespace {
// The list's bytes for the clipboard, made text (LF breaks, UTF-16) only when
// a program reads them: a copy of a million lines then costs one copy of the
// bytes, and the conversion is paid by whoever pastes, if anyone does.
class ClipboardBytes final : public QMimeData {
public:
    ClipboardBytes(std::string bytes, TextEncoding encoding) : bytes_(std::move(bytes)), encoding_(encoding) {}
    QStringList formats() const override {
        return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
    }
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!hasFormat(mimeType)) return {};
        // Made on the first read and kept for later ones, hence the mutable member. A request for
        // a QByteArray gets UTF-8 whatever encoding the memo had when the copy was taken.
        if (!text_) text_ = BytesToQString(ToLf(bytes_), encoding_);
        if (type.id() == QMetaType::QByteArray) return text_->toUtf8();
        return *text_;
    }

private:
    std::string bytes_;
    TextEncoding encoding_;
    mutable std::optional<QString> text_;
};

// Whether a paste has anything to paste. The memo's own copy has (it is never
// empty), and is not made text just to ask.
bool ClipboardHasText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The cast comes first: asking our own object for its text would convert the whole copy merely
    // to enable a menu item.
    return dynamic_cast<const ClipboardBytes*>(clipboard->mimeData()) != nullptr || !clipboard->text().isEmpty();
}
}  // namespace

void TMemo::Copy() const {
    // With nothing selected, the clipboard keeps what it had. The clipboard owns the object passed
    // to setMimeData, so it is not deleted here.
    if (selection_.Empty()) return;
    QGuiApplication::clipboard()->setMimeData(new ClipboardBytes(SelectedText(), text_.Encoding()));
}

void TMemo::Cut() {
    // The copy must come first, since the deletion takes the selected bytes out of the text.
    Copy();
    DeleteSelection();
}

void TMemo::Paste() {
    const QString pasted = ClipboardText(QClipboard::Clipboard);
    if (pasted.isEmpty()) return;
    const auto [begin, end] = Selection();
    Edit(begin, end - begin, BytesOf(pasted), TEditKind::Separate);
}

// --- keys ---------------------------------------------------------------------

namespace {
// The platform's redo (Ctrl+Shift+Z here), and Ctrl+Y, which users of other
// editors press.
bool IsRedoKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::Redo) ||
           (key->key() == Qt::Key_Y && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}
}  // namespace

bool TMemo::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab types a tab here; Ctrl+Tab and Shift+Tab still leave the memo.
        if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(true);
            return true;
        }
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::AltModifier)) {
            // QWidget::event uses Tab to move the focus before keyPressEvent sees it, so the key
            // is handed over directly.
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The editing keys belong to the memo while it has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        const QKeySequence::StandardKey editing[] = {QKeySequence::Undo, QKeySequence::Redo,  QKeySequence::Copy,
                                                     QKeySequence::Cut,  QKeySequence::Paste, QKeySequence::SelectAll,
                                                     QKeySequence::Delete, QKeySequence::Find,
                                                     QKeySequence::FindNext, QKeySequence::FindPrevious};
        if (typed || IsRedoKey(key) ||
            std::any_of(std::begin(editing), std::end(editing), [&](auto k) { return key->matches(k); })) {
            // Accepting the override makes Qt send the key on as an ordinary press. Otherwise a
            // shortcut of the window with the same keys, such as Ctrl+Z, would take it.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Looks the key up in a table of moves, each with its plain and its selecting form, and runs the
// first match. Returns false when the key is no move, so that keyPressEvent tries it as an edit.
bool TMemo::HandleMove(QKeyEvent* event) {
    using K = QKeySequence;
    const std::size_t piece = text_.PieceOf(selection_.cursor);
    const std::size_t rows = static_cast<std::size_t>(VisibleRows());
    // Plain copies: the moves below change the cursor, and lambdas cannot
    // capture structured bindings in every compiler the project builds with.
    const std::pair<std::size_t, std::size_t> selection = Selection();
    const std::size_t selectionBegin = selection.first;
    const std::size_t selectionEnd = selection.second;
    const auto vertical = [&](std::size_t target, bool keepAnchor) {
        if (column_ < 0) column_ = XOf(selection_.cursor);
        MoveTo(layout_.OffsetAtX(target, column_), keepAnchor, true);
    };
    const std::size_t last = text_.PieceCount() - 1;
    struct Move {
        K::StandardKey move;
        K::StandardKey select;
        std::function<void(bool keepAnchor)> go;
    };
    const Move moves[] = {
        {K::MoveToNextChar, K::SelectNextChar,
         [&](bool keep) { MoveTo(!keep && selectionBegin != selectionEnd ? selectionEnd : text_.NextBoundary(selection_.cursor), keep); }},
        {K::MoveToPreviousChar, K::SelectPreviousChar,
         [&](bool keep) {
             // Without Shift, a selection collapses to its nearer end and no character is stepped
             // over; Right does the same with selectionEnd.
             MoveTo(!keep && selectionBegin != selectionEnd ? selectionBegin : text_.PreviousBoundary(selection_.cursor), keep);
         }},
        {K::MoveToNextWord, K::SelectNextWord, [&](bool keep) { MoveTo(text_.NextWordEnd(selection_.cursor), keep); }},
        {K::MoveToPreviousWord, K::SelectPreviousWord, [&](bool keep) { MoveTo(text_.PreviousWordStart(selection_.cursor), keep); }},
        {K::MoveToStartOfLine, K::SelectStartOfLine, [&](bool keep) { MoveTo(text_.PieceStart(piece), keep); }},
        {K::MoveToEndOfLine, K::SelectEndOfLine, [&](bool keep) { MoveTo(text_.PieceEnd(piece), keep); }},
        {K::MoveToStartOfBlock, K::SelectStartOfBlock, [&](bool keep) { MoveTo(text_.PieceStart(piece), keep); }},
        {K::MoveToEndOfBlock, K::SelectEndOfBlock, [&](bool keep) { MoveTo(text_.PieceEnd(piece), keep); }},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, [&](bool keep) { MoveTo(0, keep); }},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, [&](bool keep) { MoveTo(text_.Size(), keep); }},
        {K::MoveToNextLine, K::SelectNextLine,
         [&](bool keep) { piece < last ? vertical(piece + 1, keep) : MoveTo(text_.Size(), keep); }},
        {K::MoveToPreviousLine, K::SelectPreviousLine,
         [&](bool keep) { piece > 0 ? vertical(piece - 1, keep) : MoveTo(0, keep); }},
        {K::MoveToNextPage, K::SelectNextPage,
         [&](bool keep) {
             // The view scrolls by as many rows as the cursor moves, so the cursor keeps its place
             // on the screen except near the ends of the text.
             verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(rows));
             vertical(std::min(last, piece + rows), keep);
         }},
        {K::MoveToPreviousPage, K::SelectPreviousPage,
         [&](bool keep) {
             verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(rows));
             // The indexes are unsigned, so the first page has to be tested for before
             // subtracting: from piece 12 with 30 rows the target is 0.
             vertical(piece > rows ? piece - rows : 0, keep);
         }},
    };
    for (const Move& m : moves) {
        if (event->matches(m.move)) {
            m.go(false);
            return true;
        }
        if (event->matches(m.select)) {
            m.go(true);
            return true;
        }
    }
    if (event->matches(K::SelectAll)) {
        SelectAll();
        return true;
    }
    return false;
}

// Carries out an editing key and returns true, or returns false for a key that is none. Some keys
// are taken even when there is nothing to change, such as Backspace at the start of the text, so
// that they do not reach the parent.
bool TMemo::HandleEdit(QKeyEvent* event) {
    using K = QKeySequence;
    const auto [begin, end] = Selection();
    const bool selection = begin != end;
    if (event->matches(K::Undo)) {
        Undo();
    } else if (IsRedoKey(event)) {
        Redo();
    } else if (event->matches(K::Copy)) {
        Copy();
    } else if (event->matches(K::Cut)) {
        Cut();
    } else if (event->matches(K::Paste)) {
        Paste();
    } else if (event->matches(K::DeleteStartOfWord)) {
        // With a selection, the word keys delete just that and leave the word beyond it.
        if (selection) return DeleteSelection(), true;
        const std::size_t from = text_.PreviousWordStart(selection_.cursor);
        Edit(from, selection_.cursor - from, {}, TEditKind::Separate);
    } else if (event->matches(K::DeleteEndOfWord)) {
        if (selection) return DeleteSelection(), true;
        Edit(selection_.cursor, text_.NextWordEnd(selection_.cursor) - selection_.cursor, {}, TEditKind::Separate);
    } else if (event->matches(K::Delete)) {
        if (selection) {
            Edit(begin, end - begin, {}, TEditKind::Erasing);
        } else if (selection_.cursor < text_.Size()) {
            // Erasing lets repeated presses join into one undo step, where a word deletion is a
            // step of its own.
            Edit(selection_.cursor, text_.NextBoundary(selection_.cursor) - selection_.cursor, {}, TEditKind::Erasing);
        }
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        if (selection) {
            Edit(begin, end - begin, {}, TEditKind::Erasing);
        } else if (selection_.cursor > 0) {
            // CR LF counts as one character, so Backspace at the start of a line at offset 10 goes
            // back to 8 and removes both bytes, joining the two lines.
            const std::size_t from = text_.PreviousBoundary(selection_.cursor);
            Edit(from, selection_.cursor - from, {}, TEditKind::Erasing);
        }
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        InsertText("\r\n");
    } else if (event->key() == Qt::Key_Tab) {
        InsertText("\t");
    } else {
        const QString typed = event->text();
        // Control keys may carry text too, such as code 1 for Ctrl+A, so each unit must be 0x20 or
        // above and not DEL. The text may hold more than one character.
        const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() != 0x7F;
        });
        if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
        TypeText(typed);
    }
    return true;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // The order matters: the find keys are tried first, so Escape closes an open bar, and the edit
    // handler comes last because it takes any printable text. An ignored key goes on to the
    // parent.
    if (HandleFindKey(event) || HandleMove(event) || HandleEdit(event)) {
        event->accept();
        return;
    }
    event->ignore();
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    // Replaced by each event, so an event with an empty preedit string ends the composing. Only
    // committed text enters the memo, as typing that can join its undo step.
    preedit_ = event->preeditString();
    if (!event->commitString().isEmpty()) TypeText(event->commitString());
    viewport()->update();
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImFont:
            return font();
        case Qt::ImHints:
            return QVariant(static_cast<int>(Qt::ImhMultiLine));
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle: {
            const std::size_t piece = text_.PieceOf(selection_.cursor);
            // A double, since the cursor's row may lie above the view and come out negative.
            const double row = double(piece) - verticalScrollBar()->value();
            const QRectF box(TextLeft() + XOf(selection_.cursor) - ScrollX(), kMargin + row * lineHeight_, 1, lineHeight_);
            // The input method expects positions in the memo, while the box was worked out in its
            // viewport.
            return box.toRect().translated(viewport()->pos());
        }
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- mouse --------------------------------------------------------------------

void TMemo::mousePressEvent(QMouseEvent* event) {
    const std::size_t at = OffsetAtPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        selecting_ = true;
        // With Shift the anchor stays and the selection is extended to the point clicked.
        MoveTo(at, event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const QString pasted = ClipboardText(QClipboard::Selection);
        // The middle button inserts at the point clicked. Moving there first drops the selection,
        // so the paste replaces nothing.
        MoveTo(at, false);
        if (!pasted.isEmpty()) Edit(at, 0, BytesOf(pasted), TEditKind::Separate);
    }
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    MoveTo(OffsetAtPoint(event->position().toPoint()), true);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selecting_ = false;
    // Where the platform has a separate mouse selection, it is offered when the button is
    // released, not on every move of a drag, each of which would copy the selected bytes.
    if (!selection_.Empty() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setMimeData(new ClipboardBytes(SelectedText(), text_.Encoding()), QClipboard::Selection);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto [begin, end] = text_.WordAround(OffsetAtPoint(event->position().toPoint()));
    // The anchor goes before the word and the cursor after it, so Shift with a move then extends
    // the selection at the word's end.
    selection_.anchor = begin;
    MoveTo(end, true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    // exec returns when the menu closes, and the menu is then deleted here, not kept as a child
    // until the memo goes.
    const std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(event->globalPos());
}

QMenu* TMemo::CreateContextMenu() {
    // The items are enabled by the state at this moment, so a menu is built for each opening.
    const bool selection = !selection_.Empty();
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, this, &TMemo::Undo)->setEnabled(text_.CanUndo());
    menu->addAction(QStringLiteral("&Redo"), QKeySequence::Redo, this, &TMemo::Redo)->setEnabled(text_.CanRedo());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, this, &TMemo::Cut)->setEnabled(selection);
    menu->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, &TMemo::Copy)->setEnabled(selection);
    menu->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, &TMemo::Paste)
        ->setEnabled(ClipboardHasText());
    menu->addAction(QStringLiteral("Delete"), this, &TMemo::DeleteSelection)->setEnabled(selection);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select All"), QKeySequence::SelectAll, this, &TMemo::SelectAll)
        ->setEnabled(text_.Size() > 0);
    menu->addSeparator();
    menu->addMenu(CreateEncodingMenu(menu));
    return menu;
}

// --- find ---------------------------------------------------------------------

FindHit TMemo::Find(std::string_view needle, bool backward, bool matchCase) {
    lines_.WaitLoaded({});  // a search goes round the whole text: all of it first
    const auto [begin, end] = Selection();
    // In GB18030 a needle may match the second half of one character and
    // the first of the next.
    const FindAccept onBoundaries = [this, size = needle.size()](std::size_t at) {
        return text_.BoundaryAtOrBefore(at) == at && text_.BoundaryAtOrBefore(at + size) == at + size;
    };
    // Forward starts at the end of the selection and backward at its beginning, so a repeated
    // search leaves the hit it just selected.
    const FindHit hit = backward ? FindBackward(text_, needle, begin, matchCase, onBoundaries)
                                 : FindForward(text_, needle, end, matchCase, onBoundaries);
    // Without a hit, the cursor and selection stay as they were.
    if (!hit.Found()) return hit;
    selection_.anchor = hit.at;
    MoveTo(hit.at + needle.size(), true);
    return hit;
}

TMemoFindBar* TMemo::FindBar() {
    if (findBar_ == nullptr) {
        // Made on first use as a child of the memo, which then owns it. It starts hidden, so that
        // Find Next can use it without opening it.
        findBar_ = new TMemoFindBar(this);
        findBar_->hide();
    }
    return findBar_;
}

void TMemo::OpenFindBar() {
    TMemoFindBar* bar = FindBar();
    // The bar takes its room from the text's, inside the frame.
    setViewportMargins(0, 0, 0, bar->sizeHint().height());
    bar->Place();
    bar->show();
    // The last needle is selected, so typing replaces it and Enter can use it again.
    bar->Needle()->selectAll();
    bar->Needle()->setFocus(Qt::ShortcutFocusReason);
}

void TMemo::CloseFindBar() {
    // With no bar open this does nothing; in particular it does not pull the focus into the memo.
    if (findBar_ == nullptr || findBar_->isHidden()) return;
    findBar_->hide();
    setViewportMargins(0, 0, 0, 0);
    setFocus(Qt::OtherFocusReason);
    EnsureCursorVisible();
}

bool TMemo::HandleFindKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        OpenFindBar();
    } else if (event->matches(QKeySequence::FindNext) || event->matches(QKeySequence::FindPrevious)) {
        // Works with the bar closed too, since FindBar makes one when there is none.
        FindBar()->FindAgain(event->matches(QKeySequence::FindPrevious));
    } else if (event->key() == Qt::Key_Escape && findBar_ != nullptr && findBar_->isVisible()) {
        CloseFindBar();
    } else {
        return false;
    }
    return true;
}

// --- drops --------------------------------------------------------------------

QString TMemo::DroppedFile(const QMimeData* mime) {
    // Of several files, the first; only files on this machine load.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

bool TMemo::CanTake(const QMimeData* mime) const {
    // A file counts only while OnDropFile has a handler. Without one, a dragged file is taken only
    // if the source also offers text.
    return (OnDropFile && !DroppedFile(mime).isEmpty()) || (mime->hasText() && !mime->text().isEmpty());
}

void TMemo::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the drop only where the drag was accepted, so this and the move handler must
    // apply the same test as dropEvent.
    if (CanTake(event->mimeData())) event->acceptProposedAction();
}

void TMemo::dragMoveEvent(QDragMoveEvent* event) {
    if (CanTake(event->mimeData())) event->acceptProposedAction();
}

void TMemo::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    const QString file = DroppedFile(mime);
    // A file comes before text, because file managers often offer the path as text as well, and
    // that would otherwise be inserted.
    if (OnDropFile && !file.isEmpty()) {
        event->acceptProposedAction();
        const std::string name = QFile::encodeName(file).toStdString();
        // CallHandler takes a handler with a TObject* argument; the lambda fits OnDropFile, which
        // wants the name, to that form.
        CallHandler([this, &name](TObject*) { OnDropFile(name); }, this);
        return;
    }
    if (!CanTake(mime)) return;
    event->acceptProposedAction();
    // As a paste at the drop point: one undo step.
    const std::size_t at = OffsetAtPoint(event->position().toPoint());
    // Collapses the selection at the drop point and closes the open typing step before the text
    // goes in.
    MoveTo(at, false);
    Edit(at, 0, BytesOf(TextOf(mime)), TEditKind::Separate);
    setFocus(Qt::MouseFocusReason);
}

}  // namespace tavrolin::toolkit
