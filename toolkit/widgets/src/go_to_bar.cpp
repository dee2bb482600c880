// The go-to bar's fields, keys and texts: Enter goes to the time or line,
// F4 and Shift+F4 (or Enter in the gap field) move past a gap, and Escape
// hands the focus back to the text.

#include "tavrolin/widgets/go_to_bar.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "tavrolin/datetime.h"
#include "tavrolin/text/go_to_input.h"
#include "tavrolin/text/line_time.h"
#include "tavrolin/time_argument.h"
#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {
namespace {

// The longest gap the field takes, as --disorder takes it.
constexpr std::int64_t kMaxGapSeconds = std::int64_t{3660} * 86400;
// Kept as text because it fills the field and is read back through ReadDuration, just as typed
// input is; it has to stay in a form ReadDuration accepts.
constexpr const char* kDefaultGap = "5m";

QString Shown(const std::string& text) { return QString::fromStdString(text); }
QString TimeShown(StampTime time) { return Shown(BeijingTimeText(time)); }
// Outcomes count lines from 0 while the user counts from 1, so index 0 shows as "1".
QString LineShown(std::size_t line) { return QString::number(static_cast<qulonglong>(line) + 1); }

}  // namespace

// The target is kept by reference and has to outlive the bar. `above` gives the height to leave
// free between the view and this bar; an empty function counts as 0.
TMemoGoToBar::TMemoGoToBar(QWidget* parent, QWidget* view, TGoToTarget& target, std::function<int()> above)
    : QFrame(parent),
      target_(target),
      view_(view),
      above_(std::move(above)),
      where_(new QLineEdit(this)),
      gap_(new QLineEdit(QString::fromLatin1(kDefaultGap), this)),
      status_(new QLabel(this)),
      cursor_(new QLabel(this)) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    where_->setObjectName(QStringLiteral("goToWhere"));
    gap_->setObjectName(QStringLiteral("goToGap"));
    where_->setPlaceholderText(texts::GoToPlaceholder());
    gap_->setToolTip(texts::GapTip());
    gap_->setMaximumWidth(gap_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    // Two rows: the fields, then what the last move came to and, at the
    // right, the cursor line's time.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(1);
    auto* fields = new QHBoxLayout;
    auto* gapLabel = new QLabel(texts::GapLabel(), this);
    gapLabel->setToolTip(texts::GapTip());
    fields->addWidget(new QLabel(texts::GoToLabel(), this));
    fields->addWidget(where_, 1);
    fields->addWidget(gapLabel);
    fields->addWidget(gap_);
    auto* shown = new QHBoxLayout;
    shown->addWidget(status_, 1);
    shown->addWidget(cursor_);
    rows->addLayout(fields);
    rows->addLayout(shown);
    status_->setForegroundRole(QPalette::PlaceholderText);
    cursor_->setForegroundRole(QPalette::PlaceholderText);
    status_->setObjectName(QStringLiteral("goToStatus"));
    cursor_->setObjectName(QStringLiteral("goToCursor"));
    // The fields are filtered for their keys, the view for its changes of size and position;
    // eventFilter tells them apart by the watched object.
    where_->installEventFilter(this);
    gap_->installEventFilter(this);
    view_->installEventFilter(this);
    // textEdited comes from the user's typing only, not from setText, so a stale result goes as
    // soon as a new place is typed.
    connect(where_, &QLineEdit::textEdited, status_, &QLabel::clear);
    setFocusProxy(where_);
}

QString TMemoGoToBar::Status() const { return status_->text(); }
QString TMemoGoToBar::CursorText() const { return cursor_->text(); }

// QRect::bottom() is top + height - 1, hence the + 1: a view at top 0, 300 high, with 28 taken
// above the bar, puts it at y = 328. The height above is asked for afresh on each call, so Place
// has to run again when that height changes.
void TMemoGoToBar::Place() {
    const QRect view = view_->geometry();
    setGeometry(view.left(), view.bottom() + 1 + (above_ ? above_() : 0), view.width(), sizeHint().height());
}

void TMemoGoToBar::Go() {
    const GoToInput input = ReadGoToInput(where_->text().toStdString(), ReadUnixMilliseconds());
    switch (input.kind) {
    case GoToInput::Unreadable: status_->setText(texts::GoToUnreadable()); return;
    case GoToInput::Line: {
        const TGoToOutcome outcome = target_.GoToLine(input.line);
        // input.line counts from 1, so it compares directly with the count: of 100 lines, 100 is
        // still inside and 101 is past the end. An empty list takes the second text.
        status_->setText(input.line > outcome.lineCount && outcome.lineCount > 0
                             ? texts::GoToPastEnd().arg(static_cast<qulonglong>(outcome.lineCount))
                             : texts::GoToLine().arg(LineShown(outcome.line.value_or(0))));
        break;
    }
    case GoToInput::Time:
        // Set before the call, since a short walk runs the callback before GoToTime returns; set
        // afterwards, this text would overwrite the result.
        status_->setText(texts::GoToReading());
        target_.GoToTime(input.time,
                         [this, asked = input.time](const TGoToOutcome& outcome) { ShowOutcome(outcome, asked); });
        break;
    }
    ShowCursor();
}

void TMemoGoToBar::ShowOutcome(const TGoToOutcome& outcome, StampTime asked) {
    QString shown;
    if (!outcome.line || !outcome.time) {
        // While lines are still being indexed, a miss is not final, so it gets a wording of its
        // own.
        shown = (outcome.stillIndexing ? texts::GoToNoneYet() : texts::GoToNone()).arg(TimeShown(asked));
    } else {
        const StampDistance distance = Distance(asked, *outcome.time);
        shown = distance == StampDistance{}
                    ? texts::GoToFoundExact().arg(LineShown(*outcome.line), TimeShown(*outcome.time))
                    : texts::GoToFound().arg(LineShown(*outcome.line), TimeShown(*outcome.time),
                                             Shown(DistanceText(distance)));
    }
    if (outcome.readFromStart)
        shown += QLatin1Char(' ') + texts::GoToReadFromStart().arg(Shown(DistanceText({kListDisorderSeconds, 0})));
    status_->setText(shown);
    ShowCursor();
}

// Checks the gap before any walk starts. Unreadable input puts the focus in the gap field with its
// text selected, so typing replaces it, even when F4 was pressed elsewhere in the bar.
void TMemoGoToBar::GoPastGap(bool backward) {
    const std::string text = gap_->text().trimmed().toStdString();
    const std::optional<std::int64_t> seconds = ReadDuration(text, false, kMaxGapSeconds);
    if (!seconds) {
        status_->setText(texts::GapUnreadable());
        gap_->setFocus(Qt::OtherFocusReason);
        gap_->selectAll();
        return;
    }
    status_->setText(texts::GoToReading());
    // The gap's text is captured by value: the field can be edited while a long walk runs, and the
    // result must name the gap that was asked for.
    target_.GoToGap(*seconds, backward, [this, backward, gap = gap_->text().trimmed()](const TGoToOutcome& outcome) {
        ShowGapOutcome(outcome, gap, backward);
    });
}

void TMemoGoToBar::ShowGapOutcome(const TGoToOutcome& outcome, const QString& gap, bool backward) {
    if (outcome.line && outcome.time && outcome.gapStart) {
        status_->setText(texts::GapFound().arg(LineShown(*outcome.line), TimeShown(*outcome.time),
                                               Shown(DistanceText(Distance(*outcome.gapStart, *outcome.time)))));
    } else {
        // Nothing found leaves the cursor where it was, unlike a time search, which then moves to
        // the end of the text.
        status_->setText((backward ? texts::GapNoneBefore() : texts::GapNoneAfter()).arg(gap));
    }
    ShowCursor();
}

void TMemoGoToBar::ShowCursor() {
    // A hidden bar skips the lookup, so the bar has to be shown before this is called for its text
    // to be fresh.
    if (isHidden()) return;
    const TCursorTimes times = target_.CursorTimes();
    if (!times.record) {
        cursor_->setText(texts::CursorNoTime());
    } else if (!times.previous) {
        cursor_->setText(texts::CursorTimeAlone().arg(TimeShown(times.record->time)));
    } else {
        // Stamps may run backwards from one record to the next; a negative distance gets its own
        // wording.
        const StampDistance distance = Distance(times.previous->time, times.record->time);
        cursor_->setText((Negative(distance) ? texts::CursorTimeBefore() : texts::CursorTime())
                             .arg(TimeShown(times.record->time), Shown(DistanceText(distance))));
    }
}

// True means the key is used up. `from` matters for Enter alone: in the gap field it moves past a
// gap, anywhere else it goes to the place typed.
bool TMemoGoToBar::HandleKey(QKeyEvent* event, QObject* from) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (from == gap_) {
            GoPastGap(shift);
        } else {
            Go();
        }
        return true;
    case Qt::Key_F4: GoPastGap(shift); return true;
    case Qt::Key_Escape: target_.CloseGoToBar(); return true;
    default: return false;
    }
}

bool TMemoGoToBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) Place();
        // The view still has to handle its own event, so it is only observed here.
        return false;
    }
    if (event->type() == QEvent::KeyPress) return HandleKey(static_cast<QKeyEvent*>(event), watched);
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape and F4 belong to the bar, not to a shortcut of the window.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F4) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which then
            // reaches HandleKey.
            event->accept();
            return true;
        }
    }
    return false;
}

void TMemoGoToBar::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event, this)) QFrame::keyPressEvent(event);
}

}  // namespace tavrolin::toolkit
