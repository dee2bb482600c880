// Day numbers from civil dates and back, and a serial value split into day and milliseconds.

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

}  // namespace tavrolin
