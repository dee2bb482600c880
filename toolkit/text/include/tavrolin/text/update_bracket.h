#pragma once
// The update bracket of the memo's lines held open for a scope (its two
// members are defined with the lines, in memo_lines.cpp).

namespace tavrolin::toolkit {

class TMemoLines;

// Holds a list's update bracket open for its own lifetime, so that it closes
// on every way out of a command.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TMemoLines& lines);
    ~TUpdateBracket();
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TMemoLines& lines_;
};

}  // namespace tavrolin::toolkit
