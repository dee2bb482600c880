#include "tavrolin/encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "tavrolin/utf8.h"

namespace tavrolin {
namespace {

// The first and second bytes of a two-byte character: 81..FE, 40..FE (7F
// never is one).
constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr std::size_t kTrails = kTrailLast - kTrailFirst + 1;

bool IsLead(unsigned char byte) { return byte >= kLeadFirst && byte <= kLeadLast; }
bool IsFourByteDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

// One iconv conversion, closed when it goes.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Works()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Works() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The code point of the one GB18030 character in `sequence`, or 0 when
    // iconv takes it for anything else. Only for a GB18030 to UTF-32BE converter.
    char32_t DecodeOne(const unsigned char* sequence, std::size_t length) {
        if (!Works()) return 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char in[4];
        std::memcpy(in, sequence, length);
        unsigned char out[8];
        char* inAt = in;
        char* outAt = reinterpret_cast<char*>(out);
        std::size_t inLeft = length, outLeft = sizeof out;
        if (iconv(cd_, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) return 0;
        if (inLeft != 0 || outLeft != sizeof out - 4) return 0;
        return char32_t{out[0]} << 24 | char32_t{out[1]} << 16 | char32_t{out[2]} << 8 | out[3];
    }

    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

// Every two-byte character's code point (0: not a character), asked of iconv
// once, at the first need.
class TwoByteTable {
public:
    TwoByteTable() {
        Converter decoder("UTF-32BE", "GB18030");
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                if (trail == 0x7F) continue;
                const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                codePoints_[(lead - kLeadFirst) * kTrails + (trail - kTrailFirst)] = decoder.DecodeOne(pair, 2);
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

// Four-byte characters (the rarer ideographs, emoji), asked of iconv as they
// are met and remembered.
char32_t FindFourBytes(const unsigned char* sequence) {
    static std::mutex guard;
    static Converter decoder("UTF-32BE", "GB18030");
    static std::unordered_map<std::uint32_t, char32_t> known;
    const std::uint32_t key = std::uint32_t{sequence[0]} << 24 | std::uint32_t{sequence[1]} << 16 |
                              std::uint32_t{sequence[2]} << 8 | sequence[3];
    const std::lock_guard lock(guard);
    const auto [it, added] = known.try_emplace(key, 0);
    if (added) it->second = decoder.DecodeOne(sequence, 4);
    return it->second;
}

// Whether the eight bytes at p are all below 0x80.
bool EightAscii(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

template <class Decode>
bool IsValid(std::string_view bytes, Decode decode) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t at = 0; at < size;) {
        if (size - at >= 8 && EightAscii(data + at)) {
            at += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(data[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decode(bytes, at, codePoint);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Gb18030 ? "GB18030" : "UTF-8";
}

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

bool IsValidUtf8(std::string_view bytes) { return IsValid(bytes, DecodeUtf8); }

bool IsValidGb18030(std::string_view bytes) { return IsValid(bytes, DecodeGb18030); }

TextEncoding DetectEncoding(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return TextEncoding::Utf8;
    if (IsValidGb18030(bytes)) return TextEncoding::Gb18030;
    return TextEncoding::Utf8;
}

void AppendGb18030(std::string& out, std::string_view utf8) {
    static constexpr char kReplacement[] = "\x84\x31\xA4\x37";  // U+FFFD
    Converter encoder("GB18030", "UTF-8");
    if (!encoder.Works()) {
        out.append(utf8);  // nothing better can be done; the codec check in the tests fails such a build
        return;
    }
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outAt = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(encoder.Get(), &in, &inLeft, &outAt, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outAt - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Not UTF-8 after all (EILSEQ, or EINVAL at a cut end): a stand-in for the byte.
            out.append(kReplacement, 4);
            ++in;
            --inLeft;
        }
    }
}

}  // namespace tavrolin
