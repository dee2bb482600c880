// The list's two encodings: decoding a character, checking a text as UTF-8
// or GB18030, telling which a text is, and writing GB18030.

#include "tavrolin/text/encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "tavrolin/text/utf8_validation.h"
#include "tavrolin/utf8.h"

namespace tavrolin::toolkit {
namespace {

// The first and second bytes of a two-byte character: 81..FE, 40..FE (7F
// never is one).
constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr std::size_t kTrails = kTrailLast - kTrailFirst + 1;

bool IsLead(unsigned char byte) { return byte >= kLeadFirst && byte <= kLeadLast; }
bool IsFourByteDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

// Qt's GB18030 converters, opened once: opening an ICU converter is slow.
class Codec {
public:
    Codec()
        : decoder_("GB18030", QStringConverter::Flag::Stateless),
          encoder_("GB18030", QStringConverter::Flag::Stateless) {}

    bool Works() const { return decoder_.isValid() && encoder_.isValid(); }

    // The one code point that `sequence` stands for, or 0 when the converter
    // reads anything else, or would write the code point as other bytes.
    // What it cannot read it reads as U+FFFD (or U+001A), which it writes
    // otherwise; so the way back tells an error, where hasError() would not:
    // Qt keeps an ICU converter's error past resetState().
    char32_t Character(const unsigned char* sequence, qsizetype length) {
        if (!Works()) return 0;
        const QByteArrayView bytes(sequence, length);
        decoder_.resetState();
        const QString decoded = decoder_.decode(bytes);
        char32_t codePoint = 0;
        if (decoded.size() == 1 && !decoded[0].isSurrogate()) {
            codePoint = decoded[0].unicode();
        } else if (decoded.size() == 2 && decoded[0].isHighSurrogate() && decoded[1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(decoded[0], decoded[1]);
        } else {
            return 0;
        }
        const QByteArray back = Encode(decoded);
        return back == bytes ? codePoint : 0;
    }

    QByteArray Encode(QStringView text) {
        encoder_.resetState();
        return encoder_.encode(text);
    }

private:
    QStringDecoder decoder_;
    QStringEncoder encoder_;
};

// The codec for single characters and for text being written, one user at a time.
std::mutex codecGuard;
Codec& SharedCodec() {
    static Codec codec;
    return codec;
}

// Every two-byte character's code point (0: not a character), asked of the
// converter once, at the first need.
class TwoByteTable {
public:
    TwoByteTable() {
        Codec codec;
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                if (trail == 0x7F) continue;
                const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                codePoints_[(lead - kLeadFirst) * kTrails + (trail - kTrailFirst)] = codec.Character(pair, 2);
            }
        }
    }

    char32_t Find(unsigned char lead, unsigned char trail) const {
        return codePoints_[(lead - kLeadFirst) * kTrails + (trail - kTrailFirst)];
    }

private:
    std::array<char32_t, (kLeadLast - kLeadFirst + 1) * kTrails> codePoints_{};
};

const TwoByteTable& TwoBytes() {
    static const TwoByteTable table;
    return table;
}

// Four-byte characters (the rarer ideographs, emoji), asked of the converter
// as they are met and remembered.
char32_t FindFourBytes(const unsigned char* sequence) {
    static std::unordered_map<std::uint32_t, char32_t> known;
    const std::uint32_t key = std::uint32_t{sequence[0]} << 24 | std::uint32_t{sequence[1]} << 16 |
                              std::uint32_t{sequence[2]} << 8 | sequence[3];
    const std::lock_guard lock(codecGuard);
    const auto [it, added] = known.try_emplace(key, 0);
    if (added) it->second = SharedCodec().Character(sequence, 4);
    return it->second;
}

// Whether the eight bytes at p are all below 0x80.
bool EightAscii(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding) { return encoding == TextEncoding::Gb18030 ? "GB18030" : "UTF-8"; }

std::size_t DecodeGb18030(std::string_view bytes, std::size_t at, char32_t& codePoint) {
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    const std::size_t left = bytes.size() - at;
    if (p[0] == 0) return 0;
    if (p[0] < 0x80) {
        codePoint = p[0];
        return 1;
    }
    if (!IsLead(p[0]) || left < 2) return 0;
    if (p[1] >= kTrailFirst && p[1] <= kTrailLast && p[1] != 0x7F) {
        const char32_t found = TwoBytes().Find(p[0], p[1]);
        if (found == 0) return 0;
        codePoint = found;
        return 2;
    }
    if (left < 4 || !IsFourByteDigit(p[1]) || !IsLead(p[2]) || !IsFourByteDigit(p[3])) return 0;
    const char32_t found = FindFourBytes(p);
    if (found == 0) return 0;
    codePoint = found;
    return 4;
}

std::size_t DecodeChar(TextEncoding encoding, std::string_view bytes, std::size_t at, char32_t& codePoint) {
    return encoding == TextEncoding::Gb18030 ? DecodeGb18030(bytes, at, codePoint) : DecodeUtf8(bytes, at, codePoint);
}

bool IsValidUtf8(std::string_view bytes) { return IsUtf8(bytes); }

bool IsValidGb18030(std::string_view bytes) {
    // Each two-byte pair is looked up as a bit of a 3 KiB set that stays in
    // the cache, rather than as the table's code point.
    static const std::vector<bool> pairs = [] {
        std::vector<bool> set((kLeadLast - kLeadFirst + 1) * kTrails);
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead)
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail)
                if (trail != 0x7F)
                    set[(lead - kLeadFirst) * kTrails + (trail - kTrailFirst)] =
                        TwoBytes().Find(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)) != 0;
        return set;
    }();
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    for (const unsigned char* p = begin; p < end;) {
        if (end - p >= 8 && EightAscii(reinterpret_cast<const char*>(p))) {
            p += 8;
            continue;
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (!IsLead(*p) || end - p < 2) return false;
        const unsigned trail = p[1];
        if (trail >= kTrailFirst && trail <= kTrailLast && trail != 0x7F) {
            if (!pairs[(p[0] - kLeadFirst) * kTrails + (trail - kTrailFirst)]) return false;
            p += 2;
            continue;
        }
        char32_t codePoint = 0;
        if (DecodeGb18030(bytes, static_cast<std::size_t>(p - begin), codePoint) != 4) return false;
        p += 4;
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return TextEncoding::Utf8;
    if (IsValidGb18030(bytes)) return TextEncoding::Gb18030;
    return TextEncoding::Utf8;
}

bool HasGb18030Converter() {
    const std::lock_guard lock(codecGuard);
    return SharedCodec().Works();
}

void AppendGb18030(std::string& out, QStringView text) {
    // The converter would drop a lone surrogate without a word.
    QString whole = text.toString();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i].isHighSurrogate() && i + 1 < whole.size() && whole[i + 1].isLowSurrogate()) {
            ++i;
        } else if (whole[i].isSurrogate()) {
            whole[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    const std::lock_guard lock(codecGuard);
    const QByteArray bytes = SharedCodec().Encode(whole);
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tavrolin::toolkit
