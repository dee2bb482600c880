// Whether a record stays: its time against the time filters, its lines
// against the text and regular expression filters.

#include "tavrolin/text/filter_rules.h"

#include <algorithm>
#include <stdexcept>

#include "tavrolin/text/byte_text.h"

namespace tavrolin::toolkit {

// Every expression is compiled here once, so Line only has to run it. Empty text and an expression
// that does not compile throw std::invalid_argument. Entry r of matched_ belongs to rule r, in the
// order of the filters given.
FilterRules::FilterRules(const std::vector<LineFilter>& filters, TextEncoding encoding) : encoding_(encoding) {
    for (const LineFilter& filter : filters) {
        Rule rule{filter, nullptr, {}};
        switch (filter.kind) {
        case LineFilter::Kind::Text: {
            if (filter.text.isEmpty()) throw std::invalid_argument("empty text");
            // The needle is put in the list's encoding, so Line searches the raw bytes without
            // decoding them.
            rule.needle = std::make_shared<PreparedNeedle>(QStringToBytes(filter.text, encoding), filter.matchCase);
            readsText_ = true;
            break;
        }
        case LineFilter::Kind::Regex: {
            if (filter.text.isEmpty()) throw std::invalid_argument("empty expression");
            QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
            if (!filter.matchCase) options |= QRegularExpression::CaseInsensitiveOption;
            rule.expression = QRegularExpression(filter.text, options);
            if (!rule.expression.isValid()) throw std::invalid_argument(rule.expression.errorString().toStdString());
            rule.expression.optimize();
            readsText_ = true;
            break;
        }
        case LineFilter::Kind::Time: break;
        }
        rules_.push_back(std::move(rule));
    }
    matched_.assign(rules_.size(), 0);
}

// Copies share their needles through the shared pointer. The state of the record at hand is copied
// too, so a copy meant for other lines needs StartRecord first.
FilterRules::FilterRules(const FilterRules& other)
    : rules_(other.rules_),
      matched_(other.matched_),
      time_(other.time_),
      encoding_(other.encoding_),
      readsText_(other.readsText_) {
    // A copy for another thread compiles its expressions again: a match keeps state in the expression.
    for (Rule& rule : rules_)
        if (rule.filter.kind == LineFilter::Kind::Regex) {
            rule.expression = QRegularExpression(rule.expression.pattern(), rule.expression.patternOptions());
            rule.expression.optimize();
        }
}

FilterRules::~FilterRules() = default;

void FilterRules::StartRecord(std::optional<StampTime> time) {
    time_ = time;
    std::fill(matched_.begin(), matched_.end(), 0);
}

// Goes on with a record whose earlier lines another FilterRules has read. The flags must come from
// the same filters in the same order, since Line and Keep index them by rule without a check.
void FilterRules::Resume(std::optional<StampTime> time, const std::vector<char>& matched) {
    time_ = time;
    matched_ = matched;
}

// Joins flags of the same record gathered elsewhere: {1, 0} with {0, 1} gives {1, 1}. The record's
// time stays as it was.
void FilterRules::Absorb(const std::vector<char>& matched) {
    for (std::size_t r = 0; r < matched_.size() && r < matched.size(); ++r) matched_[r] |= matched[r];
}

void FilterRules::Line(std::string_view line) {
    QString decoded;
    bool isDecoded = false;
    for (std::size_t r = 0; r < rules_.size(); ++r) {
        // One matching line is enough for the whole record, so a matched filter skips the lines
        // that follow until StartRecord clears its flag.
        if (matched_[r] != 0) continue;
        const Rule& rule = rules_[r];
        switch (rule.filter.kind) {
        case LineFilter::Kind::Text: matched_[r] = rule.needle->FirstIn(line) != FindHit::kNone; break;
        case LineFilter::Kind::Regex:
            // Decoded at most once a line, and only when an expression still without a match needs
            // it.
            if (!isDecoded) {
                decoded = BytesToQString(line, encoding_);
                isDecoded = true;
            }
            matched_[r] = rule.expression.match(decoded).hasMatch();
            break;
        case LineFilter::Kind::Time: break;
        }
    }
}

bool FilterRules::Keep() const {
    for (std::size_t r = 0; r < rules_.size(); ++r) {
        const LineFilter& filter = rules_[r].filter;
        bool matches = matched_[r] != 0;
        if (filter.kind == LineFilter::Kind::Time) {
            // No time is before every time: out of a range with a start, in one without.
            const bool afterFrom = !filter.from || (time_ && *time_ >= *filter.from);
            // The end is exclusive: from 10:00 to 11:00 takes in a record of 10:00 and leaves out
            // one of 11:00.
            const bool beforeTo = !filter.to || !time_ || *time_ < *filter.to;
            matches = afterFrom && beforeTo;
        }
        // A filter that hides drops the record when it matches, one that shows drops it when it
        // does not. A record must pass them all, and with no filters it is kept.
        if (matches == filter.hide) return false;
    }
    return true;
}

}  // namespace tavrolin::toolkit
