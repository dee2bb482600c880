// StampConverter: a stamp rule with its options, applied a line or a buffer at a time.

#include "tavrolin/stamps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "tavrolin/detail/civil.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/settings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrolin {

namespace {

constexpr unsigned char kDigit = 1;
constexpr unsigned char kWord = 2;     // ASCII letters, digits and '_'
constexpr unsigned char kGbOuter = 4;  // first or third byte of a four-byte GB18030 character

constexpr auto kByteClass = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned c = '0'; c <= '9'; ++c) classes[c] = kDigit | kWord;
    for (unsigned c = 'A'; c <= 'Z'; ++c) classes[c] = kWord;
    for (unsigned c = 'a'; c <= 'z'; ++c) classes[c] = kWord;
    classes['_'] = kWord;
    for (unsigned c = 0x81; c <= 0xFE; ++c) classes[c] = kGbOuter;
    return classes;
}();

unsigned char ClassOf(char c) { return kByteClass[static_cast<unsigned char>(c)]; }
bool Is(char c, unsigned char cls) { return (ClassOf(c) & cls) != 0; }

#if defined(__SSE2__)
// Bit i set when byte i of the sixteen at p is a digit.
unsigned DigitBits(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed compares: bytes from 0x80 up count as below '0'.
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)))));
}
#endif

// The first digit in [p, end), or end. Most bytes of a log are not digits:
// sixteen are tested at once.
const char* FindDigit(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16)
        if (const unsigned digits = DigitBits(p)) return p + std::countr_zero(digits);
#endif
    while (p < end && !Is(*p, kDigit)) ++p;
    return p;
}

// The first byte from p on that is not a digit, or end.
const char* SkipDigits(const char* p, const char* end) {
#if defined(__SSE2__)
    // The mask drops the upper bits that the complement sets. Without it sixteen digits in a row
    // would seem to end there, and a 19-digit run would be cut to 16, itself a valid stamp length.
    for (; end - p >= 16; p += 16)
        if (const unsigned others = ~DigitBits(p) & 0xFFFFU) return p + std::countr_zero(others);
#endif
    while (p < end && Is(*p, kDigit)) ++p;
    return p;
}

// Ten digits of seconds, alone or with 3, 6 or 9 digits of fraction: 1700000000123 is 1700000000
// seconds and 123 milliseconds.
bool IsStampLength(std::size_t digits) { return digits == 10 || digits == 13 || digits == 16 || digits == 19; }

// Whether the bytes before `run` (down to `context`) let it stand alone.
bool AloneAfter(const char* context, const char* run) {
    if (run == context) return true;
    const char before = run[-1];
    const bool twoBefore = run - context >= 2;
    if (Is(before, kWord)) return false;
    if (before == '.') return !(twoBefore && Is(run[-2], kDigit));
    // After a word character the sign is a joiner, as in id-1700000000; otherwise it makes a
    // signed number, which is refused.
    if (before == '+' || before == '-') return twoBefore && Is(run[-2], kWord);
    // A four-byte character is outer byte, digit, outer byte, digit. If the three bytes before the
    // run fit that, the run's first digit is the character's last byte and not part of a number.
    if (Is(before, kGbOuter)) return !(run - context >= 3 && Is(run[-2], kDigit) && Is(run[-3], kGbOuter));
    return true;
}

}  // namespace

std::string CheckStampOptions(const StampOptions& options) {
    if (options.zone == nullptr &&
        (options.zoneOffsetSeconds % 60 != 0 || options.zoneOffsetSeconds < -MaxZoneOffsetSeconds ||
         options.zoneOffsetSeconds > MaxZoneOffsetSeconds))
        return "the zone must be whole minutes from -14:00 to +14:00";
    if (options.annotate && options.rule == StampRule::Head10) return "annotate goes with the head and any rules";
    if (options.fromYear < MinStampYear || options.toYear > MaxStampYear || options.fromYear > options.toYear)
        return "the years must run from a first to a last year within 1-9999";
    return {};
}

namespace {

// The Unix seconds of the window's first and last second: the times whose
// text, in the written zone, shows a year from fromYear to toYear.
// The Unix time of a wall time of the written zone; in a named zone's gap,
// the gap's end.
std::int64_t FromWall(const StampOptions& options, std::int64_t wall) {
    if (!options.zone) return wall - options.zoneOffsetSeconds;
    if (const auto unix = options.zone->FromLocal(wall)) return *unix;
    return options.zone->SpanAt(wall - options.zone->OffsetAt(wall)).end;
}
std::int64_t WindowFirst(const StampOptions& options) {
    return FromWall(options, detail::DaysFromCivil(options.fromYear, 1, 1) * SecondsPerDay);
}
std::int64_t WindowLast(const StampOptions& options) {
    return FromWall(options, detail::DaysFromCivil(std::int64_t{options.toYear} + 1, 1, 1) * SecondsPerDay) - 1;
}

const StampOptions& Checked(const StampOptions& options) {
    if (const std::string problem = CheckStampOptions(options); !problem.empty()) throw std::invalid_argument(problem);
    return options;
}

}  // namespace

StampConverter::StampConverter(const StampOptions& options, char timeSep)
    : options_(Checked(options)),
      texts_(options.zone ? BeijingTextWriter(timeSep, options.zone.get())
                          : BeijingTextWriter(timeSep, options.zoneOffsetSeconds)),
      head_(options.annotate),
      any_(options.annotate, WindowFirst(options), WindowLast(options)) {}

const char* AnyStamps::Scan(const char* context, const char* from, const char* end, bool final, Sink& sink) const {
    const char* p = from;
    for (;;) {
        p = FindDigit(p, end);
        if (p == end) return end;
        const char* const run = p;
        p = SkipDigits(p, end);
        const auto digits = static_cast<std::size_t>(p - run);
        if (p == end && !final) return digits > MaxStampDigits ? end : run;
        if (!IsStampLength(digits)) continue;
        if (p < end) {
            if (Is(*p, kWord)) continue;
            if (*p == '.') {
                if (p + 1 == end && !final) return run;
                if (p + 1 < end && Is(p[1], kDigit)) continue;
            }
        }
        if (!AloneAfter(context, run)) continue;
        const std::int64_t seconds = detail::TenDigitsValue(run);
        if (seconds < windowFirst_ || seconds > windowLast_) continue;
        if (seconds == 0 && std::string_view(run, digits).find_first_not_of('0') == std::string_view::npos) continue;
        sink.Stamp(run, p);
    }
}

bool AnyStamps::Find(std::string_view line, FoundStamp& found) const {
    // Only the first stamp counts.
    class First final : public Sink {
    public:
        void Stamp(const char* begin, const char* end) override {
            if (begin_ == nullptr) {
                begin_ = begin;
                end_ = end;
            }
        }
        const char* begin_ = nullptr;
        const char* end_ = nullptr;
    };
    First first;
    Scan(line.data(), line.data(), line.data() + line.size(), true, first);
    if (first.begin_ == nullptr) return false;
    found = {static_cast<std::size_t>(first.begin_ - line.data()), static_cast<std::size_t>(first.end_ - line.data()),
             HeadStamps::RunTime(first.begin_, static_cast<std::size_t>(first.end_ - first.begin_))};
    return true;
}

bool StampConverter::FindStamp(std::string_view line, Found& found) const {
    switch (options_.rule) {
    case StampRule::Head10: return Head10Stamps::Find(line, found);
    case StampRule::Head: return HeadStamps::Find(line, found);
    case StampRule::Any: return any_.Find(line, found);
    }
    return false;
}

std::size_t StampConverter::WriteStamp(std::string_view line, const Found& found, char* out) {
    if (options_.rule == StampRule::Head10) return Head10Stamps::Write(texts_, line.data(), found, out);
    return head_.Write(texts_, line.data(), found, out);
}

void StampConverter::AppendLine(std::string& out, std::string_view line) {
    char text[MaxStampTextBytes];
    Found found;
    // The head rules by their own inline Find and Write: a list's save and
    // search convert every line through here.
    switch (options_.rule) {
    case StampRule::Head10:
        if (!Head10Stamps::Find(line, found)) {
            out.append(line);
            return;
        }
        out.append(text, Head10Stamps::Write(texts_, line.data(), found, text));
        out.append(line.substr(found.end));
        return;
    case StampRule::Head:
        if (!HeadStamps::Find(line, found)) {
            out.append(line);
            return;
        }
        out.append(line.substr(0, head_.From(found)));
        out.append(text, head_.Write(texts_, line.data(), found, text));
        out.append(line.substr(found.end));
        return;
    case StampRule::Any: break;
    }
    // Copies the bytes between stamps in runs.
    class Appender final : public Sink {
    public:
        Appender(StampConverter& rule, std::string& out, const char* start) : rule_(rule), out_(out), pending_(start) {}
        void Stamp(const char* begin, const char* end) override {
            const char* const at = rule_.Any().From(begin, end);
            out_.append(pending_, static_cast<std::size_t>(at - pending_));
            char text[MaxStampTextBytes];
            out_.append(text, rule_.Head().WriteRun(rule_.Texts(), begin, static_cast<std::size_t>(end - begin), text));
            pending_ = end;
        }
        void Finish(const char* end) { out_.append(pending_, static_cast<std::size_t>(end - pending_)); }

    private:
        StampConverter& rule_;
        std::string& out_;
        const char* pending_;
    };
    const char* const end = line.data() + line.size();
    Appender appender(*this, out, line.data());
    ScanAny(line.data(), line.data(), end, true, appender);
    appender.Finish(end);
}

std::size_t StampConverter::ConvertedLength(std::string_view line) const {
    switch (options_.rule) {
    case StampRule::Head10: return Head10Stamps::Measure(line);
    case StampRule::Head: return head_.Measure(line);
    case StampRule::Any: break;
    }
    return std::string_view::npos;
}

std::string StampConverter::ConvertLine(std::string_view line) {
    std::string out;
    AppendLine(out, line);
    return out;
}

std::string ConvertLines(const LineSource& source, StampConverter& rule, const ProgressCallback& progress) {
    std::size_t count = source.Count();
    // Room for the lines, their breaks and one stamp's growth each; more
    // stamps grow the text as they come.
    std::size_t room = 0;
    for (std::size_t i = 0; i < count; ++i)
        room += std::max(source.Line(i).size(), BatchHeadBytes) + BeijingTextBytes - BatchHeadBytes + 2;
    std::string out;
    out.reserve(room);
    // The advice has to follow reserve, which fixes the buffer's address, and precede the appends
    // that fill its pages.
    AdviseHugePages(out.data(), out.capacity());
    // The count is asked anew before every line: a source that shrinks ends the run.
    for (std::size_t i = 0; i < count; count = source.Count()) {
        rule.AppendLine(out, source.Line(i));
        out += "\r\n";
        // Called once the line and its break are in out, with that line's index counted from 0.
        if (progress) progress(i);
        ++i;
    }
    return out;
}

std::string ConvertLines(const LineSource& source, const ProgressCallback& progress) {
    StampConverter rule(StampOptions{}, RegionalSettings().TimeSep);
    return ConvertLines(source, rule, progress);
}

}  // namespace tavrolin
