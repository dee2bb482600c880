// The find bar's keys: Enter and F3 find onwards, with Shift backwards, and
// Escape hands the focus back to the text.

#include "tavrolin/widgets/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {
namespace {
// What a line break in the needle shows as.
constexpr QChar kBreakMark(0x21B5);  // ↵
}  // namespace

TMemoFindBar::TMemoFindBar(QWidget* parent, QWidget* view, TFindTarget& target)
    : QFrame(parent),
      target_(target),
      view_(view),
      needle_(new QLineEdit(this)),
      matchCase_(new QCheckBox(texts::MatchCase(), this)),
      status_(new QLabel(this)) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(texts::FindLabel(), this));
    row->addWidget(needle_, 1);
    row->addWidget(matchCase_);
    row->addWidget(status_);
    status_->setForegroundRole(QPalette::PlaceholderText);
    const QFontMetrics metrics = status_->fontMetrics();
    status_->setMinimumWidth(
        std::max(metrics.horizontalAdvance(texts::WrappedRound()), metrics.horizontalAdvance(texts::NotFound())) + 8);
    needle_->installEventFilter(this);
    matchCase_->installEventFilter(this);
    view_->installEventFilter(this);
    connect(needle_, &QLineEdit::textEdited, status_, &QLabel::clear);
    // A field of one line would show a pasted line break as a space; it shows
    // a mark instead, and searches for a break where the mark is.
    connect(needle_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return;
        const int cursor = needle_->cursorPosition();
        QString marked = text;
        marked.replace(QStringLiteral("\r\n"), QString(kBreakMark))
            .replace(QLatin1Char('\r'), kBreakMark)
            .replace(QLatin1Char('\n'), kBreakMark);
        needle_->setText(marked);
        needle_->setCursorPosition(std::min(cursor, static_cast<int>(marked.size())));
    });
    setFocusProxy(needle_);
}

QString TMemoFindBar::Status() const { return status_->text(); }

void TMemoFindBar::Place() {
    const QRect view = view_->geometry();
    setGeometry(view.left(), view.bottom() + 1, view.width(), sizeHint().height());
}

void TMemoFindBar::FindAgain(bool backward) {
    if (needle_->text().isEmpty()) {
        target_.OpenFindBar();
        return;
    }
    QString needle = needle_->text();
    needle.replace(kBreakMark, QLatin1Char('\n'));
    target_.FindNeedle(needle, backward, matchCase_->isChecked(), [this](const FindHit& hit) {
        if (!hit.Found()) {
            status_->setText(texts::NotFound());
        } else if (hit.wrapped) {
            status_->setText(texts::WrappedRound());
        } else {
            status_->clear();
        }
    });
}

bool TMemoFindBar::HandleKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3: FindAgain(shift); return true;
    case Qt::Key_Escape: target_.CloseFindBar(); return true;
    default: return false;
    }
}

bool TMemoFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) Place();
        return false;
    }
    if (event->type() == QEvent::KeyPress) return HandleKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape and F3 belong to the bar, not to a shortcut of the window.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F3) {
            event->accept();
            return true;
        }
    }
    return false;
}

void TMemoFindBar::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) QFrame::keyPressEvent(event);
}

}  // namespace tavrolin::toolkit
