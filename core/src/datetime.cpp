// The conversions between Unix time, Beijing time and the serial value.
#include "tavrolin/datetime.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "calendar.h"
#include "tavrolin/detail/float_faults.h"
#include "tavrolin/errors.h"

namespace tavrolin {

using namespace detail;

TDateTime BeijingSecondsToSerial(long double beijingSeconds) {
    detail::FloatFaultCheck faults;
    // Written as a negated comparison so that NaN is refused too. The bound also keeps the integer
    // branch below from overflowing: 1e15 seconds times 1000 is 1e18, within 64 bits.
    if (!(std::fabs(beijingSeconds) < 1e15L)) throw EInvalidOp(std::string(messages::kInvalidOp));
    constexpr long double kFirstSecondOfDayZero = -static_cast<long double>(UnixEpochSerial) * SecondsPerDay;
    TDateTime serial;
    if (beijingSeconds >= kFirstSecondOfDayZero) {
        const long double days = beijingSeconds * OneSecondInDays;
        // The sum is formed in extended precision and narrowed to double just once.
        serial = static_cast<double>(days + UnixEpochSerial);
    } else {
        // Before 1899-12-30 a serial value reads its fraction forward from the
        // day's midnight, which the linear form above does not give.
        const auto seconds = static_cast<std::int64_t>(beijingSeconds);
        // Counts from day zero's midnight instead of 1970, then in milliseconds. The cast above
        // dropped any part of a second.
        serial = SerialFromMs((seconds + UnixEpochSerial * std::int64_t{SecondsPerDay}) * 1000);
    }
    faults.Check();
    return serial;
}

double SerialToUnixSeconds(TDateTime serial) {
    const DecodedSerial decoded = DecodeSerial(serial);
    const std::int64_t beijingSeconds = (decoded.dayNumber - UnixEpochSerial) * SecondsPerDay + decoded.msOfDay / 1000;
    return static_cast<double>(beijingSeconds - BeijingOffsetSeconds);
}

std::string UnixTextToBeijingText(std::string_view text, const TRegionalSettings& settings) {
    detail::FloatFaultCheck faults;
    // A part of a second belongs to the second it starts in: -0.5 is 07:59:59.5.
    const long double whole = std::floor(StrToFloat(text, settings));
    if (!(whole >= MinUnixSeconds && whole <= MaxUnixSeconds)) {
        throw EConvertError(FormatMessage(messages::kOutsideUnixRange, text));
    }
    const auto unixSeconds = static_cast<std::int64_t>(whole);
    const TDateTime serial = BeijingSecondsToSerial(static_cast<long double>(unixSeconds + BeijingOffsetSeconds));
    std::string result = FormatDateTime(DateTimePattern, serial, settings);
    faults.Check();
    return result;
}

// Reads with default settings, not the caller's, unlike the opposite conversion.
std::string BeijingTextToUnixText(std::string_view text) {
    return FloatToStr(SerialToUnixSeconds(StrToDateTime(text, RegionalSettings())));
}

}  // namespace tavrolin
