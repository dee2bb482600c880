// How a command's key is matched against a key pressed, and shown in a menu.

#include "tavrolin/widgets/command_key.h"

#include <QKeyEvent>

namespace tavrolin::toolkit {

// Describes a command's key in one of three forms: a rule function, a platform standard key with
// an optional selecting twin, or one fixed combination. Each factory fills only its own form, and
// Match, Shown and Bindings test for the rule first, then the standard key, and take the fixed key
// as what remains.
TCommandKey TCommandKey::Standard(QKeySequence::StandardKey key) {
    TCommandKey k;
    k.standard_ = key;
    return k;
}

TCommandKey TCommandKey::Move(QKeySequence::StandardKey move, QKeySequence::StandardKey select) {
    TCommandKey k;
    k.standard_ = move;
    k.selecting_ = select;
    return k;
}

TCommandKey TCommandKey::Fixed(QKeyCombination key) {
    TCommandKey k;
    k.fixed_ = key;
    return k;
}

TCommandKey TCommandKey::Rule(bool (*matches)(const QKeyEvent& key)) {
    TCommandKey k;
    k.rule_ = matches;
    return k;
}

// Nothing means the key is not this command's. True means the selecting twin matched, as
// Shift+Right does for SelectNextChar; false is any other match.
std::optional<bool> TCommandKey::Match(const QKeyEvent& key) const {
    if (rule_ != nullptr) return rule_(key) ? std::optional(false) : std::nullopt;
    if (standard_ != QKeySequence::UnknownKey) {
        if (key.matches(standard_)) return false;
        if (selecting_ != QKeySequence::UnknownKey && key.matches(selecting_)) return true;
        return std::nullopt;
    }
    // A fixed key is the same whether its digits or Enter come from the keypad.
    if (QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())) == fixed_) return false;
    return std::nullopt;
}

QKeySequence TCommandKey::Shown() const {
    // A rule is a function, so it has no sequence to show or list.
    if (rule_ != nullptr) return {};
    if (standard_ != QKeySequence::UnknownKey) return QKeySequence(standard_);
    return QKeySequence(fixed_);
}

QList<QKeySequence> TCommandKey::Bindings(bool selecting) const {
    if (rule_ != nullptr) return {};
    // Only keys made by Move have selecting bindings.
    if (selecting) {
        return selecting_ != QKeySequence::UnknownKey ? QKeySequence::keyBindings(selecting_) : QList<QKeySequence>{};
    }
    if (standard_ != QKeySequence::UnknownKey) return QKeySequence::keyBindings(standard_);
    return {QKeySequence(fixed_)};
}

}  // namespace tavrolin::toolkit
