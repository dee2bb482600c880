#include "calendar.h"

#include <cmath>
#include <string>

#include "tavrolin/errors.h"

namespace tavrolin {

using namespace detail;

DecodedSerial detail::DecodeSerial(TDateTime serial) {
    // Years 1 to 9999 are days -693593 to 2958465; allow a margin but keep the
    // integer arithmetic far from overflow.
    constexpr long double kLimit = 1e7L;
    if (!(serial > -kLimit && serial < kLimit)) {
        throw EInvalidOp(std::string(messages::kInvalidOp));
    }
    const long double ms = std::nearbyint(static_cast<long double>(serial) * static_cast<long double>(kMsPerDay));
    const auto m = static_cast<std::int64_t>(ms);
    if (m >= 0) return {m / kMsPerDay, m % kMsPerDay};
    return {-((-m) / kMsPerDay), (-m) % kMsPerDay};
}

TDateTime EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) {
        throw EConvertError(FormatMessage("'%s' is not a valid date",
                                          std::to_string(year) + "-" + std::to_string(month) + "-" +
                                              std::to_string(day)));
    }
    return static_cast<double>(DayNumber(year, month, day));
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        throw EConvertError(FormatMessage("'%s' is not a valid time",
                                          std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                              std::to_string(second) + "." + std::to_string(millisecond)));
    }
    return TimeFraction(MsOfDay(hour, minute, second, millisecond));
}

}  // namespace tavrolin
