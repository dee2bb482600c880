// The filter bar's fields and keys: Enter adds the filter the fields
// describe, Escape cancels a run going on or else hands the focus back.

#include "tavrolin/widgets/filter_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <optional>

#include "tavrolin/datetime.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/time_argument.h"
#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {
namespace {

// The bar keeps no filters of its own. AddFromFields turns the fields into LineFilter values and
// hands them to target_, and Refresh rebuilds the filter buttons and the status line from what
// target_ then reports. When the target is a TMemo, it calls Refresh itself on each filter change
// while the bar is visible, so Refresh can run in the middle of a button's click. What the bar
// does hold is error_, which hides the normal status until the user types or a filter is added.
// Times are both read and shown at BeijingOffsetSeconds.
QString BeijingText(const StampTime& time) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(time.seconds, QTimeZone(BeijingOffsetSeconds));
    QString text = at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The fraction is padded to nine digits so its place value survives: 5000000 nanoseconds gives
    // ".005000000", not ".5000000".
    if (time.nanos != 0) text += QStringLiteral(".%1").arg(time.nanos, 9, 10, QLatin1Char('0'));
    return text;
}

}  // namespace

TMemoFilterBar::TMemoFilterBar(QWidget* parent, QWidget* view, TFilterTarget& target)
    : QFrame(parent),
      target_(target),
      view_(view),
      needle_(new QLineEdit(this)),
      regex_(new QCheckBox(texts::FilterRegex(), this)),
      matchCase_(new QCheckBox(texts::MatchCase(), this)),
      mode_(new QComboBox(this)),
      from_(new QLineEdit(this)),
      to_(new QLineEdit(this)),
      add_(new QPushButton(texts::FilterAdd(), this)),
      active_(new QHBoxLayout),
      removeAll_(new QPushButton(texts::FilterRemoveAll(), this)),
      status_(new QLabel(this)) {
    setObjectName(QStringLiteral("filterBar"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(texts::FilterLabel(), this));
    fields->addWidget(needle_, 2);
    fields->addWidget(regex_);
    fields->addWidget(matchCase_);
    // The order matters: AddFromFields takes index 1 as hide.
    mode_->addItems({texts::FilterShowMatching(), texts::FilterHideMatching()});
    fields->addWidget(mode_);
    fields->addWidget(new QLabel(texts::FilterFrom(), this));
    fields->addWidget(from_, 1);
    fields->addWidget(new QLabel(texts::FilterTo(), this));
    fields->addWidget(to_, 1);
    fields->addWidget(add_);
    rows->addLayout(fields);
    auto* shown = new QHBoxLayout;
    active_->setSpacing(2);
    shown->addLayout(active_);
    shown->addWidget(removeAll_);
    shown->addStretch(1);
    shown->addWidget(status_);
    rows->addLayout(shown);
    status_->setForegroundRole(QPalette::PlaceholderText);
    status_->setObjectName(QStringLiteral("filterStatus"));
    from_->setPlaceholderText(texts::FilterTimeHint());
    to_->setPlaceholderText(texts::FilterTimeHint());
    for (QWidget* field : {static_cast<QWidget*>(needle_), static_cast<QWidget*>(from_), static_cast<QWidget*>(to_),
                           static_cast<QWidget*>(regex_), static_cast<QWidget*>(matchCase_),
                           static_cast<QWidget*>(mode_), static_cast<QWidget*>(add_)})
        field->installEventFilter(this);
    // The view is watched for its geometry only, so that the bar follows it.
    view_->installEventFilter(this);
    // textEdited comes from the user's typing alone, not from clear() or setText(), so an error
    // stays up until someone changes a text field.
    for (QLineEdit* field : {needle_, from_, to_})
        connect(field, &QLineEdit::textEdited, this, [this] {
            error_.clear();
            Refresh();
        });
    connect(add_, &QPushButton::clicked, this, [this] { AddFromFields(); });
    connect(removeAll_, &QPushButton::clicked, this, [this] { target_.RemoveFilters(); });
    setFocusProxy(needle_);
    // This already asks target_ for its filters and cursor line, so the target must be able to
    // answer while the bar is being built.
    Refresh();
}

QString TMemoFilterBar::Status() const { return status_->text(); }

// Read back from the layout, which Refresh fills in filter order, so button i stands for filter i.
QList<QPushButton*> TMemoFilterBar::FilterButtons() const {
    QList<QPushButton*> buttons;
    for (int i = 0; i < active_->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(active_->itemAt(i)->widget())) buttons.append(button);
    return buttons;
}

QString TMemoFilterBar::Describe(const LineFilter& filter) {
    const bool hide = filter.hide;
    switch (filter.kind) {
    case LineFilter::Kind::Text: return (hide ? texts::FilterHidesText() : texts::FilterShowsText()).arg(filter.text);
    case LineFilter::Kind::Regex:
        return (hide ? texts::FilterHidesRegex() : texts::FilterShowsRegex()).arg(filter.text);
    case LineFilter::Kind::Time: {
        // An end left unset is open and shows as an ellipsis.
        const QString from = filter.from ? BeijingText(*filter.from) : QStringLiteral("…");
        const QString to = filter.to ? BeijingText(*filter.to) : QStringLiteral("…");
        return (hide ? texts::FilterHidesTime() : texts::FilterShowsTime()).arg(from, to);
    }
    }
    return {};
}

void TMemoFilterBar::ShowError(const QString& error) {
    error_ = error;
    Refresh();
}

// Both times are read before anything is added, so an unreadable one leaves the target's filters
// untouched. Each failure returns false with the fields as typed, ready to be corrected.
bool TMemoFilterBar::AddFromFields() {
    const bool hide = mode_->currentIndex() == 1;
    // Taken once, so both ends are read against the same moment.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    LineFilter time{LineFilter::Kind::Time, {}, false, hide, {}, {}};
    const auto readTime = [&](QLineEdit* field, std::optional<StampTime>& into) {
        const QString typed = field->text().trimmed();
        // An empty field counts as read and leaves its end open; false is for text that is no
        // time.
        if (typed.isEmpty()) return true;
        into = ReadTimeArgument(QStringToBytes(typed), BeijingOffsetSeconds, now);
        if (!into) ShowError(texts::FilterUnreadTime().arg(typed));
        return into.has_value();
    };
    if (!readTime(from_, time.from) || !readTime(to_, time.to)) return false;
    const bool hasTime = time.from || time.to;
    if (needle_->text().isEmpty() && !hasTime) {
        ShowError(texts::FilterNothingToAdd());
        return false;
    }
    // Text and times become two separate filters with the same hide setting: a needle plus a
    // "from" time adds one of each. The needle is not trimmed, so spaces in it count.
    if (!needle_->text().isEmpty()) {
        const LineFilter text{regex_->isChecked() ? LineFilter::Kind::Regex : LineFilter::Kind::Text,
                              needle_->text(),
                              matchCase_->isChecked(),
                              hide,
                              {},
                              {}};
        QString error;
        // A refusal, such as an invalid pattern, returns before the time filter is added, so no
        // half of the entry goes in.
        if (!target_.AddFilter(text, &error)) {
            ShowError(texts::FilterRefused().arg(error));
            return false;
        }
    }
    if (hasTime) target_.AddFilter(time, nullptr);
    needle_->clear();
    from_->clear();
    to_->clear();
    // Clearing the fields in code does not emit textEdited, so the old error has to be dropped
    // here.
    error_.clear();
    Refresh();
    return true;
}

void TMemoFilterBar::Refresh() {
    const std::vector<LineFilter>& filters = target_.Filters();
    const QList<QPushButton*> old = FilterButtons();
    // A click on one of these buttons can lead back here through RemoveFilter, so deletion waits
    // for the event loop: deleting at once would destroy the button inside its own signal. Leaving
    // the layout at once keeps it out of FilterButtons meanwhile.
    for (QPushButton* button : old) {
        active_->removeWidget(button);
        button->deleteLater();
    }
    for (std::size_t i = 0; i < filters.size(); ++i) {
        // One button a filter: pressing it removes it.
        auto* button = new QPushButton(QStringLiteral("✕ ") + Describe(filters[i]), this);
        button->setFlat(true);
        button->setToolTip(texts::FilterRemoveTip());
        button->setObjectName(QStringLiteral("filter%1").arg(i));
        // The index is captured by value and holds only for the present list; rebuilding every
        // button on each change keeps the indexes right.
        connect(button, &QPushButton::clicked, this, [this, i] { target_.RemoveFilter(i); });
        active_->addWidget(button);
    }
    // With a single filter, its own button already does the same.
    removeAll_->setVisible(filters.size() > 1);
    QString status;
    // The first that applies wins: an error, a run going on, the counts, then the plain cursor
    // line.
    if (!error_.isEmpty()) {
        status = error_;
    } else if (target_.FilterRunning()) {
        status = texts::FilterRunningStatus();
    } else if (!filters.empty()) {
        // The cursor's line is counted in the whole list, not among the kept lines, and from zero:
        // 41 shows as 42.
        status = texts::FilterStatus()
                     .arg(target_.ShownLineCount())
                     .arg(target_.ListLineCount())
                     .arg(target_.CursorListLine() + 1);
    } else {
        status = texts::FilterNoneStatus().arg(target_.CursorListLine() + 1);
    }
    status_->setText(status);
}

// Puts the bar's bottom edge against the view's top: a view at y 60 and a height of 28 put the bar
// at y 32. Both need the same parent, since geometry() is relative to it.
void TMemoFilterBar::Place() {
    const QRect view = view_->geometry();
    const int height = sizeHint().height();
    setGeometry(view.left(), view.top() - height, view.width(), height);
}

bool TMemoFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) Place();
        // The view still has to handle its own events.
        return false;
    }
    // Accepting the override keeps Escape from going to a shortcut; Qt then sends it as the
    // KeyPress handled below.
    if (event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return and keypad Enter work from every watched control. On the add button the key is
    // consumed too, so it does not also press it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        AddFromFields();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // With a run going on it takes two presses: the first cancels the run and leaves the bar
        // open, the second closes it.
        if (target_.FilterRunning()) {
            target_.CancelFilter();
        } else {
            target_.CloseFilterBar();
        }
        return true;
    }
    return false;
}

}  // namespace tavrolin::toolkit
