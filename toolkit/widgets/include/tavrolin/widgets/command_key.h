#pragma once
// One key a command of the memo is bound to (command_table.h): a binding of
// the platform, with a move's selecting form beside it, a fixed key, or a
// rule over the key pressed.

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>

#include <optional>

class QKeyEvent;

namespace tavrolin::toolkit {

class TCommandKey {
public:
    // The platform's binding (QKeySequence::matches).
    static TCommandKey Standard(QKeySequence::StandardKey key);
    // A move's binding and the one that moves and selects (Shift).
    static TCommandKey Move(QKeySequence::StandardKey move, QKeySequence::StandardKey select);
    // One key, the keypad modifier aside.
    static TCommandKey Fixed(QKeyCombination key);
    // Any key `matches` takes: Backspace, Enter, typed text.
    static TCommandKey Rule(bool (*matches)(const QKeyEvent& key));

    // Nothing when `key` is not this one; else whether it is the selecting form of a move.
    std::optional<bool> Match(const QKeyEvent& key) const;
    // The key the context menu shows beside its entry; empty for a rule.
    QKeySequence Shown() const;
    // Every key the platform binds it to (for a move with `selecting`, its
    // selecting form's); for a rule, none.
    QList<QKeySequence> Bindings(bool selecting = false) const;

private:
    TCommandKey() = default;

    QKeySequence::StandardKey standard_ = QKeySequence::UnknownKey;
    QKeySequence::StandardKey selecting_ = QKeySequence::UnknownKey;
    QKeyCombination fixed_{};
    bool (*rule_)(const QKeyEvent& key) = nullptr;
};

}  // namespace tavrolin::toolkit
