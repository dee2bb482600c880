// StrToDateTime and BeijingTextToUnixText on any text under several regional
// settings and two clocks (first byte). Properties:
// - a text is a date-time or raises EConvertError "'TEXT' is not a valid date
//   and time", or the Unix range message when a zone or 24:00:00 moved it out
//   of years 1 to 9999, the whole text inserted;
// - an accepted value lies in years 1 to 9999, also when a zone moved it, and
//   its FormatDateTime text reads back (ISO settings) to the same second, and
//   formats to the same text;
// - the Unix time of that second turns back into the same text, and
//   BeijingTextToUnixText of the text gives that Unix time;
// - a zone after the text is never dropped: where the text read with " +0100"
//   and with " +0200" after it, the two readings are an hour apart.

#include <cmath>
#include <optional>
#include <string>

#include "fuzz_settings.h"
#include "tavrolin/batch.h"

namespace {

using namespace tavrolin;

// The serial values of 0001-01-01 00:00:00 and 9999-12-31 23:59:59.999.
constexpr double kFirstSerial = -693593.0;
constexpr double kLastSerial = 2958466.0;

bool IsReadingError(const EConvertError& e, std::string_view text) {
    return e.Message() == FormatMessage(messages::kNotADateTime, text) ||
           e.Message() == FormatMessage(messages::kOutsideUnixRange, text);
}

bool HasShape(std::string_view text) {
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

void CheckDateTime(std::string_view text, const TRegionalSettings& settings) {
    TDateTime serial = 0;
    try {
        serial = StrToDateTime(text, settings);
    } catch (const EConvertError& e) {
        if (!IsReadingError(e, text)) fuzz::Fail("StrToDateTime message", text);
        return;
    }
    if (!(serial > kFirstSerial - 1 && serial < kLastSerial)) {
        fuzz::Fail("StrToDateTime gave a serial value outside years 1 to 9999", text);
    }
    const TRegionalSettings iso = IsoRegionalSettings();
    SetRegionalSettings(iso);
    const std::string shown = FormatDateTime(DateTimePattern, serial, iso);
    if (!HasShape(shown)) fuzz::Fail("FormatDateTime text has the wrong shape", text);
    TDateTime readBack = 0;
    try {
        readBack = StrToDateTime(shown, iso);
    } catch (const EConvertError&) {
        fuzz::Fail("FormatDateTime text does not read back", text);
    }
    const double unixSeconds = SerialToUnixSeconds(serial);
    if (SerialToUnixSeconds(readBack) != unixSeconds) fuzz::Fail("read-back gives another second", text);
    if (FormatDateTime(DateTimePattern, readBack, iso) != shown) fuzz::Fail("read-back formats differently", text);

    const std::string unixText = FloatToStr(unixSeconds);
    if (UnixTextToBeijingText(unixText) != shown) fuzz::Fail("Unix time does not give the text back", text);
    if (BeijingTextToUnixText(shown) != unixText) fuzz::Fail("BeijingTextToUnixText of the text", text);
}

// BeijingTextToUnixText reads under the settings in force; its error names the
// whole text.
void CheckBeijingText(std::string_view text, const TRegionalSettings& settings) {
    SetRegionalSettings(settings);
    try {
        const std::string unixText = BeijingTextToUnixText(text);
        if (unixText.empty()) fuzz::Fail("BeijingTextToUnixText gave no text", text);
    } catch (const EConvertError& e) {
        if (!IsReadingError(e, text)) fuzz::Fail("BeijingTextToUnixText message", text);
    }
}

// The Unix time of a text, or none when it is refused.
std::optional<double> UnixSecondsOf(const std::string& text, const TRegionalSettings& settings) {
    try {
        return SerialToUnixSeconds(StrToDateTime(text, settings));
    } catch (const EConvertError& e) {
        if (!IsReadingError(e, text)) fuzz::Fail("StrToDateTime message", text);
        return std::nullopt;
    }
}

void CheckZoneAfter(std::string_view text, const TRegionalSettings& settings) {
    const std::optional<double> east1 = UnixSecondsOf(std::string(text) + " +0100", settings);
    const std::optional<double> east2 = UnixSecondsOf(std::string(text) + " +0200", settings);
    if (east1 && east2 && *east1 - *east2 != 3600) fuzz::Fail("a zone after the text was not read as one", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const TRegionalSettings settings = fuzz::SettingsFor(data[0]);
    fuzz::UseClock(static_cast<std::uint8_t>(data[0] / 6));
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckDateTime(text, settings);
    CheckBeijingText(text, settings);
    CheckZoneAfter(text, settings);
    return 0;
}
