// The level words after a record's stamp, and the forms around them.

#include "tavrolin/log_level.h"

#include <cstddef>

namespace tavrolin {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ':' || c == '|' || c == ',' || c == ';' || c == '-'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` starts with `word` (lower case ASCII) in any case.
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[i]) != word[i]) return false;
    }
    return true;
}

// The level of the word at the start of `text`, which must end there: at a
// byte that is neither a letter nor a digit (nor '_'), or at the end.
LogLevel WordLevel(std::string_view text) {
    struct Word {
        std::string_view text;
        LogLevel level;
    };
    // WARNING before WARN: the longer word is tried first.
    static constexpr Word kWords[] = {{"error", LogLevel::Error},
                                      {"fatal", LogLevel::Fatal},
                                      {"warning", LogLevel::Warning},
                                      {"warn", LogLevel::Warning},
                                      {"\xE9\x94\x99\xE8\xAF\xAF", LogLevel::Error},     // 错误
                                      {"\xE8\xAD\xA6\xE5\x91\x8A", LogLevel::Warning}};  // 警告
    for (const Word& word : kWords) {
        if (!StartsWithWord(text, word.text)) continue;
        if (static_cast<unsigned char>(word.text[0]) >= 0x80) return word.level;  // no spaces between Chinese words
        const std::size_t end = word.text.size();
        if (end == text.size() || !(IsLetter(text[end]) || IsDigit(text[end]) || text[end] == '_')) return word.level;
    }
    // glog's one letter, then its date's digits or a separator.
    if (!text.empty() && (text[0] == 'E' || text[0] == 'W')) {
        if (text.size() == 1 || !(IsLetter(text[1]) || text[1] == '_'))
            return text[0] == 'E' ? LogLevel::Error : LogLevel::Warning;
    }
    return LogLevel::Other;
}

}  // namespace

LogLevel LevelAfterStamp(std::string_view rest) {
    std::size_t at = 0;
    // A stamp of whole seconds written with its fraction: 1700000000.123.
    if (at + 1 < rest.size() && rest[at] == '.' && IsDigit(rest[at + 1])) {
        ++at;
        while (at < rest.size() && IsDigit(rest[at])) ++at;
    }
    while (at < rest.size() && IsSeparator(rest[at])) ++at;
    rest.remove_prefix(at);
    if (rest.empty()) return LogLevel::Other;
    // Most records are of no level: told by their first byte at once.
    switch (rest[0]) {
    case 'E':
    case 'e':
    case 'F':
    case 'f':
    case 'W':
    case 'w':
    case 'L':
    case 'l':
    case '[':
    case '<':
    case '(':
    case '\xE9':
    case '\xE8': break;
    default: return LogLevel::Other;
    }
    const char open = rest[0];
    if (open == '[' || open == '<' || open == '(') {
        rest.remove_prefix(1);
        return WordLevel(rest);
    }
    for (const std::string_view key : {std::string_view("level="), std::string_view("lvl=")}) {
        if (StartsWithWord(rest, key)) {
            rest.remove_prefix(key.size());
            if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) rest.remove_prefix(1);
            return WordLevel(rest);
        }
    }
    return WordLevel(rest);
}

}  // namespace tavrolin
