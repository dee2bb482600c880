#pragma once
// The cursor the date-time readers share: spaces skipped where a reader asks,
// ASCII case ignored, numbers read to a bounded length. Each reader tries a
// copy and keeps it only when the copy got through, so a failed try moves
// nothing.

#include <cstddef>
#include <string_view>

#include "tavrolin/detail/digits.h"

namespace tavrolin::detail {

constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How far a reading got: a text it reads, one it does not (another form may),
// or one that names a zone wrongly, which no form may take.
enum class Outcome { Read, NotThisForm, Invalid };

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    void SkipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool AtEnd() const { return pos_ == text_.size(); }
    // The byte `ahead` places on, or NUL past the end.
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    void Skip(std::size_t count) { pos_ += count; }
    bool OnlySpacesLeft() const { return text_.find_first_not_of(' ', pos_) == std::string_view::npos; }

    // Spaces, then digits while the value read so far is below 1000.
    bool ReadNumber(int& value, int& length) {
        SkipSpaces();
        value = 0;
        length = 0;
        while (pos_ < text_.size() && value < 1000 && IsDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_++] - '0');
            ++length;
        }
        return length > 0;
    }
    bool ReadNumber(int& value) {
        int length = 0;
        return ReadNumber(value, length);
    }

    // Exactly `count` digits here, no spaces before.
    bool ReadDigits(int count, int& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (!IsDigit(Peek())) return false;
            value = value * 10 + (text_[pos_++] - '0');
        }
        return true;
    }

    // Spaces, then `literal` compared without regard to ASCII case.
    bool Take(std::string_view literal) {
        SkipSpaces();
        if (literal.empty() || text_.size() - pos_ < literal.size()) return false;
        for (std::size_t i = 0; i < literal.size(); ++i) {
            if (FoldCase(text_[pos_ + i]) != FoldCase(literal[i])) return false;
        }
        pos_ += literal.size();
        return true;
    }
    bool Take(char c) { return Take(std::string_view(&c, 1)); }

    // Spaces, then `word` (ASCII case ignored) not followed by a letter.
    bool TakeWord(std::string_view word) {
        TextReader ahead = *this;
        if (!ahead.Take(word) || IsAsciiLetter(ahead.Peek())) return false;
        *this = ahead;
        return true;
    }

    // The text from here to its end.
    std::string_view Rest() const { return text_.substr(pos_); }

    // The ASCII letters from here (no spaces skipped).
    std::string_view Letters() const {
        std::size_t end = pos_;
        while (end < text_.size() && IsAsciiLetter(text_[end])) ++end;
        return text_.substr(pos_, end - pos_);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace tavrolin::detail
