// The memo's menus: the context menu, made from the command table, and the
// choice of encoding it holds, also offered by the indicator at the end of
// the horizontal scroll bar.

#include <QLabel>
#include <QActionGroup>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/command_table.h"
#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {
namespace {

QString EncodingLabel(TextEncoding encoding) {
    const std::string_view name = EncodingName(encoding);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QMenu* TMemo::CreateContextMenu() {
    auto* menu = new QMenu(this);
    for (const TMenuPlace& place : MemoContextMenu()) {
        if (place.kind == TMenuPlace::Separator) {
            menu->addSeparator();
            continue;
        }
        if (place.kind == TMenuPlace::Encodings) {
            menu->addMenu(CreateEncodingMenu(menu));
            continue;
        }
        const TCommand* command = FindMemoCommand(place.command);
        QAction* action = menu->addAction(command->text());
        if (!command->keys.empty()) action->setShortcut(command->keys.front().Shown());
        if (command->objectName != nullptr) action->setObjectName(QString::fromLatin1(command->objectName));
        if (command->checked != nullptr) {
            action->setCheckable(true);
            action->setChecked(command->checked(*this));
        }
        if (command->enabled != nullptr) action->setEnabled(command->enabled(*this));
        connect(action, &QAction::triggered, this, [this, command, action](bool checked) {
            const std::optional<bool> state = action->isCheckable() ? std::optional(checked) : std::nullopt;
            command->run(*this, {command->id, false, {}, state});
        });
    }
    if (OnContextMenu) {
        menu->addSeparator();
        OnContextMenu(*menu);
    }
    return menu;
}

QMenu* TMemo::CreateEncodingMenu(QWidget* parent) {
    auto* menu = new QMenu(texts::EncodingMenu(), parent);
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
    encodingIndicator_->setFocusPolicy(Qt::NoFocus);
    encodingIndicator_->setPopupMode(QToolButton::InstantPopup);
    encodingIndicator_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    encodingIndicator_->setStyleSheet(
        QStringLiteral("QToolButton { padding: 0 4px; border: none; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    encodingIndicator_->setForegroundRole(QPalette::PlaceholderText);
    encodingIndicator_->setToolTip(texts::EncodingTip());
    encodingIndicator_->setMenu(CreateEncodingMenu(encodingIndicator_));
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    QFont small = font();
    small.setPixelSize(std::max(8, barHeight - 4));
    encodingIndicator_->setFont(small);
    encodingIndicator_->setFixedHeight(barHeight);
    // As wide as its text: the scroll bar keeps the rest of the row.
    encodingIndicator_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addScrollBarWidget(encodingIndicator_, Qt::AlignRight);
    UpdateEncodingIndicator();
}

void TMemo::CreateFollowIndicator() {
    followIndicator_ = new QLabel(texts::Following(), this);
    followIndicator_->setObjectName(QStringLiteral("following"));
    followIndicator_->setContentsMargins(4, 0, 4, 0);
    QFont small = font();
    small.setPixelSize(std::max(8, horizontalScrollBar()->sizeHint().height() - 4));
    followIndicator_->setFont(small);
    followIndicator_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Hidden after it is placed: taking it into the scroll bar's row gives it
    // a new parent, which shows it with the window.
    addScrollBarWidget(followIndicator_, Qt::AlignRight);
    followIndicator_->hide();
    lines_.OnFollowingChanged = [this] { followIndicator_->setVisible(lines_.Following()); };
}

void TMemo::UpdateEncodingIndicator() { encodingIndicator_->setText(EncodingLabel(text_.Encoding())); }

}  // namespace tavrolin::toolkit
