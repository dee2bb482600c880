#pragma once
// A filter of the list's records, and the set of filters in force, which
// decides whether a record stays: every filter must keep it. A record is a
// line with a time (LineTime) and the lines after it without one.

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/stamp_time.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/find.h"

namespace tavrolin::toolkit {

struct LineFilter {
    enum class Kind { Text, Regex, Time };
    Kind kind = Kind::Text;
    // Text: found in a line of the record; Regex: matching in a line of it.
    QString text;
    bool matchCase = false;
    // Hides the records it matches, instead of showing only them.
    bool hide = false;
    // Time: the records whose time t has from <= t < to (either end open). A
    // record with no time (the lines before the first stamp) is before every time.
    std::optional<StampTime> from;
    std::optional<StampTime> to;

    friend bool operator==(const LineFilter&, const LineFilter&) = default;
};

class FilterRules {
public:
    // The filters, their texts read as the list's bytes in `encoding`.
    // Throws std::invalid_argument with the expression's error for a regular
    // expression that does not compile, or for an empty text.
    FilterRules(const std::vector<LineFilter>& filters, TextEncoding encoding);
    FilterRules(const FilterRules& other);
    FilterRules& operator=(const FilterRules&) = delete;
    ~FilterRules();

    // A record begins, at `time` (none: the lines before the first stamp).
    void StartRecord(std::optional<StampTime> time);
    // The record's next line, without its break.
    void Line(std::string_view line);
    // Whether the record so far is kept.
    bool Keep() const;
    // The record's state, to carry it from one part of the list to the next:
    // its time and which filters its lines matched so far.
    std::optional<StampTime> Time() const { return time_; }
    const std::vector<char>& Matched() const { return matched_; }
    void Resume(std::optional<StampTime> time, const std::vector<char>& matched);
    // Lines of the record read elsewhere matched these.
    void Absorb(const std::vector<char>& matched);
    // Whether any filter reads the lines' text (else only their times count).
    bool ReadsText() const { return readsText_; }

private:
    struct Rule {
        LineFilter filter;
        std::shared_ptr<PreparedNeedle> needle;  // Text
        QRegularExpression expression;           // Regex
    };
    std::vector<Rule> rules_;
    std::vector<char> matched_;  // of each rule, whether the record matches it so far
    std::optional<StampTime> time_;
    TextEncoding encoding_;
    bool readsText_ = false;
};

}  // namespace tavrolin::toolkit
