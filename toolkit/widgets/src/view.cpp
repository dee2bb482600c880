// The memo's view: rows drawn straight from the bytes of MemoText where
// MemoLayout places them, the control marks, the cursor, and scrolling.

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/filter_bar.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/widgets/timeline_strip.h"

namespace tavrolin::toolkit {
namespace {

constexpr int kMargin = 4;      // around the text, as Qt's own editors leave
constexpr int kRunLength = 32;  // characters drawn at one computed x, so that rounding cannot drift far

// The name of the control character a picture stands for (U+2400 for NUL
// up to U+2421 for DEL), or an empty string for any other character. These
// marks are drawn by the memo itself: few installed fonts have the pictures.
QLatin1StringView ControlName(char32_t shown) {
    static constexpr const char* kNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                             "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                             "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                             "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    // U+241B gives index 27, ESC. U+2420, the picture for a space, falls between the two tests and
    // gets no name.
    if (shown >= 0x2400 && shown < 0x2400 + std::size(kNames)) return QLatin1StringView(kNames[shown - 0x2400]);
    if (shown == 0x2421) return QLatin1StringView("DEL");
    return {};
}

// The small font the control marks are written in.
QFont MarkFont(const QFont& text) {
    QFont small = text;
    // pixelSize() is -1 for a font set in points, so each kind is scaled by its own unit. 20
    // pixels become 14; 8 would become 5 and is held at 6.
    if (text.pixelSize() > 0) {
        small.setPixelSize(std::max(6, text.pixelSize() * 7 / 10));
    } else {
        small.setPointSizeF(std::max(4.0, text.pointSizeF() * 0.7));
    }
    return small;
}

// QString holds UTF-16, so a character from U+10000 up goes in as a surrogate pair.
void AppendShown(QString& run, char32_t shown) {
    if (shown < 0x10000) {
        run.append(QChar(char16_t(shown)));
    } else {
        run.append(QChar(QChar::highSurrogate(shown)));
        run.append(QChar(QChar::lowSurrogate(shown)));
    }
}

// The line shown at the top, by the vertical scroll bar's place, and the last line.
LineNumber FirstShown(const QScrollBar& bar) { return LineNumber(static_cast<std::size_t>(bar.value())); }
// Relies on there being at least one piece: with a count of 0 the unsigned subtraction would wrap.
LineNumber LastPiece(const MemoText& text) { return LineNumber(text.PieceCount() - 1); }

}  // namespace

// --- metrics and scrolling --------------------------------------------------

void TMemo::UpdateMetrics() {
    drawFont_ = font();
    // The layout adds up the widths of single characters, while DrawPiece draws up to kRunLength
    // of them in one call. Kerning would shift the drawn ones away from the computed places of the
    // cursor and the selection.
    drawFont_.setKerning(false);
    const QFontMetricsF metrics(drawFont_);
    // At least 1, since rows are found by dividing by it.
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    markFont_ = MarkFont(drawFont_);
    const QFontMetricsF markMetrics(markFont_);
    // The metrics are captured by value, because the layout keeps the function after this method
    // has returned. Control marks are measured in their own small font, as DrawPiece draws them.
    layout_.SetMeasure([metrics, markMetrics](char32_t shown) {
        if (const QLatin1StringView name = ControlName(shown); !name.isEmpty())
            return std::ceil(markMetrics.horizontalAdvance(name)) + 4;  // the frame and a pixel either side
        QString one;
        AppendShown(one, shown);
        return metrics.horizontalAdvance(one);
    });
    // Must follow the new line height and measure, as both ranges are worked out from them.
    UpdateScrollBars();
    viewport()->update();
}

// Turns a viewport point into a text offset, undoing the margin and scrolling that drawing
// applies. With rows of 16 pixels, y = 40 gives (40 - 4) / 16 = row 2. Points above the text count
// as the top row, points below it as the last line.
std::size_t TMemo::OffsetAtPoint(QPoint point) const {
    const int row = std::max(0, (point.y() - kMargin) / lineHeight_);
    const LineNumber shown = FirstShown(*verticalScrollBar()) + static_cast<std::size_t>(row);
    const LineNumber piece = std::min(LastPiece(text_), shown);
    return layout_.OffsetAtX(piece, point.x() - TextLeft() + ScrollX());
}

// Counts whole rows only, so that a line cut off at the bottom does not pass for visible; never
// less than 1, even in a tiny viewport.
int TMemo::VisibleRows() const { return std::max(1, (viewport()->height() - kMargin) / lineHeight_); }

// First and last piece in view, both included and both held to the last piece, so a short text
// gives no row that does not exist.
std::pair<std::size_t, std::size_t> TMemo::PiecesInView() const {
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    const std::size_t pieces = text_.PieceCount();
    const std::size_t last = std::min(pieces - 1, first + static_cast<std::size_t>(VisibleRows()) - 1);
    return {std::min(first, pieces - 1), last};
}

// The bar counts in units of horizontalUnit_ pixels, so its value must be multiplied before use as
// a distance.
double TMemo::ScrollX() const { return double(horizontalScrollBar()->value()) * horizontalUnit_; }

double TMemo::TextLeft() const { return kMargin; }

void TMemo::UpdateScrollBars() {
    const int rows = VisibleRows();
    const std::size_t pieces = text_.PieceCount();
    // The top line that puts the last piece on the bottom row: 100 pieces in 30 rows give 70. A
    // text that fits gives 0 and cannot scroll.
    const std::size_t maxFirst = pieces > std::size_t(rows) ? pieces - rows : 0;
    verticalScrollBar()->setRange(0,
                                  static_cast<int>(std::min<std::size_t>(maxFirst, std::numeric_limits<int>::max())));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);

    const double total = layout_.Widest() + 2 * kMargin + 2;
    const double width = viewport()->width();
    // Scroll bars hold an int, so a very wide text is scrolled in steps of several pixels. A total
    // of 2.5e9 pixels gives a unit of 3 and a range of about 833 million; up to 1e9 the unit is 1.
    horizontalUnit_ = std::max(1, static_cast<int>(std::ceil(total / 1e9)));
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil((total - width) / horizontalUnit_))));
    horizontalScrollBar()->setPageStep(std::max(1, static_cast<int>(width) / horizontalUnit_));
    horizontalScrollBar()->setSingleStep(std::max(1, 20 / horizontalUnit_));
}

// Scrolls no further than needed: a cursor above the view comes to the top row, one below it to
// the bottom row, and one already in view moves nothing.
void TMemo::EnsureCursorVisible() {
    const LineNumber piece = text_.PieceOf(selection_.cursor);
    const LineNumber first = FirstShown(*verticalScrollBar());
    const std::size_t rows = static_cast<std::size_t>(VisibleRows());
    if (piece < first) {
        verticalScrollBar()->setValue(static_cast<int>(piece.value()));
    } else if (piece >= first + rows) {
        // With 20 rows and the cursor on piece 50 the top becomes 31, so rows 31 to 50 are shown.
        verticalScrollBar()->setValue(static_cast<int>(piece.value() - rows + 1));
    }
    const double x = XOf(selection_.cursor);
    const double width = std::max(1, viewport()->width() - 2 * kMargin);
    if (x < ScrollX()) {
        // Rounded down here and up in the branch for the right edge, so that a unit of several
        // pixels cannot leave the cursor just outside. The 1 added to x there is the cursor's own
        // width.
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
    const LineNumber first = FirstShown(*verticalScrollBar());
    // The two extra rows cover the remainder of the division and the row that the top margin
    // pushes partly out at the bottom.
    const std::size_t rows = static_cast<std::size_t>(viewport()->height() / lineHeight_) + 2;
    for (std::size_t row = 0; row < rows && first + row <= LastPiece(text_); ++row)
        DrawPiece(painter, first + row, kMargin + static_cast<int>(row) * lineHeight_, selectionBegin, selectionEnd);

    const LineNumber cursorPiece = text_.PieceOf(selection_.cursor);
    if (cursorPiece < first || cursorPiece >= first + rows) return;
    const double x = TextLeft() + XOf(selection_.cursor) - ScrollX();
    const int y = kMargin + static_cast<int>(cursorPiece - first) * lineHeight_;
    // The preedit text is painted over the row on a plain ground and underlined. It covers what
    // follows the cursor without moving it, and the cursor itself is not drawn meanwhile.
    if (!preedit_.isEmpty()) {
        const QRectF box(x, y, QFontMetricsF(drawFont_).horizontalAdvance(preedit_), lineHeight_);
        painter.fillRect(box, palette().base());
        painter.setPen(palette().text().color());
        painter.drawText(QPointF(x, y + ascent_), preedit_);
        painter.drawLine(QPointF(box.left(), box.bottom() - 1), QPointF(box.right(), box.bottom() - 1));
        return;
    }
    if (hasFocus() && cursorShown_) painter.fillRect(QRectF(x, y, 1, lineHeight_), palette().text());
    // While the go-to bar holds the focus, the line it went to is framed
    // and the cursor shows without blinking: the user types in the bar.
    if (!hasFocus() && goToBar_ != nullptr && !goToBar_->isHidden()) {
        painter.setPen(palette().highlight().color());
        // The half pixels put the one-pixel line on whole pixels, and the shorter width and height
        // keep its right and bottom edges inside.
        painter.drawRect(QRectF(0.5, y + 0.5, viewport()->width() - 1.0, lineHeight_ - 1.0));
        painter.fillRect(QRectF(x, y, 2, lineHeight_), palette().text());
    }
}

// Walks the glyphs from the left of the view to its right edge, gathering neighbours of one colour
// into runs. Positions in mark.x and runX are measured from the line's start; adding left makes
// them viewport positions.
void TMemo::DrawPiece(QPainter& painter, LineNumber piece, int y, std::size_t selectionBegin,
                      std::size_t selectionEnd) const {
    const std::size_t start = text_.PieceStart(piece);
    const std::size_t end = text_.PieceEnd(piece);
    const double scrollX = ScrollX();
    const double left = TextLeft() - scrollX;
    const double right = scrollX + viewport()->width();

    // The selection's band first, the text over it.
    if (selectionBegin < selectionEnd && selectionBegin <= end && selectionEnd > start) {
        const double from = selectionBegin <= start ? 0 : XOf(selectionBegin);
        const double to = selectionEnd > end ? right + kMargin : XOf(selectionEnd);  // the break too: to the edge
        painter.fillRect(QRectF(left + from, y, std::max(to - from, 0.0), lineHeight_), palette().highlight());
    }

    // The mark may still lie left of the view; the loop steps over glyphs that end before scrollX
    // without drawing them.
    MemoLayout::Mark mark = layout_.StartMark(piece, end, scrollX);
    QString run;
    double runX = 0;
    QColor runColor;
    // Draws the gathered run at the x where it began, in its colour. It has to be called before
    // either changes.
    const auto flush = [&] {
        if (run.isEmpty()) return;
        painter.setPen(runColor);
        painter.drawText(QPointF(left + runX, y + ascent_), run);
        run.clear();
    };
    const QColor plain = palette().text().color();
    const QColor selected = palette().highlightedText().color();
    const QColor stand_in = palette().placeholderText().color();
    // Stopping at the right edge keeps the cost of a very long line to what is seen of it.
    while (mark.at < end && mark.x < right) {
        const Glyph glyph = layout_.GlyphAt(mark.at);
        const double advance = glyph.tab ? layout_.TabAdvance(mark.x) : layout_.Advance(glyph.shown);
        // A glyph partly in view is drawn too. A tab draws nothing, but ends the run, as what
        // follows it starts at a new x.
        if (mark.x + advance > scrollX && !glyph.tab) {
            const bool inSelection = mark.at >= selectionBegin && mark.at < selectionEnd;
            const QColor color = inSelection ? selected : glyph.special ? stand_in : plain;
            // A special glyph is flushed both before and after it, so it stands alone at its own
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
                // Put back at once, because flush draws with whatever font the painter has.
                painter.setFont(drawFont_);
            } else {
                AppendShown(run, glyph.shown);
            }
            if (glyph.special) flush();
        } else {
            flush();
        }
        mark.x += advance;
        mark.at += glyph.length;
    }
    flush();
}

// Everything is repainted, since paintEvent takes each position from the scroll bars' values.
void TMemo::scrollContentsBy(int, int) { viewport()->update(); }

namespace {
// A bar not yet created is a null pointer and counts as not shown.
bool Shown(const QWidget* bar) { return bar != nullptr && !bar->isHidden(); }
}  // namespace

// Used both for the margin in PlaceBars and for the top of the timeline strip, so that the two
// agree on where the strip begins.
int TMemo::FootBarsHeight() const {
    int height = 0;
    for (const QWidget* bar : {static_cast<const QWidget*>(findBar_), static_cast<const QWidget*>(goToBar_)})
        if (Shown(bar)) height += bar->sizeHint().height();
    return height;
}

void TMemo::PlaceBars() {
    // With none shown the memo is as declared.
    const int top = Shown(filterBar_) ? filterBar_->sizeHint().height() : 0;
    const int bottom = FootBarsHeight() + (Shown(timeline_) ? timeline_->sizeHint().height() : 0);
    // The margins come before the bars are placed: the strip's Place() reads the viewport's
    // geometry, which they determine.
    setViewportMargins(0, top, 0, bottom);
    if (Shown(filterBar_)) filterBar_->Place();
    if (Shown(findBar_)) findBar_->Place();
    if (Shown(goToBar_)) goToBar_->Place();
    if (Shown(timeline_)) timeline_->Place();
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TMemo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateMetrics();
}

// --- the cursor ---------------------------------------------------------------

QRectF TMemo::CursorBox() const {
    const LineNumber piece = text_.PieceOf(selection_.cursor);
    // Subtracted as doubles, because the cursor may be above the view: piece 5 with 8 at the top
    // gives row -3, where unsigned numbers would wrap.
    const double row = double(piece.value()) - double(FirstShown(*verticalScrollBar()).value());
    return {TextLeft() + XOf(selection_.cursor) - ScrollX(), kMargin + row * lineHeight_, 1, double(lineHeight_)};
}

// Starts with the cursor shown, so that it is seen at once and stays steady when there is no
// blinking. The flash time covers one showing and one hiding, hence half of it for each tick; zero
// or less means no blinking.
void TMemo::RestartBlink() {
    cursorShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
}

// Sorts the ticks of the memo's own timers by their ids; any other goes to the base class.
void TMemo::timerEvent(QTimerEvent* event) {
    if (event->timerId() == findTimer_.timerId()) return StepFind();
    if (event->timerId() == filterTimer_.timerId()) return StepFilter();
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
    // paintEvent asks for the focus, so this takes the blinking cursor away, or draws the framed
    // line if the go-to bar is open.
    viewport()->update();
}

}  // namespace tavrolin::toolkit
