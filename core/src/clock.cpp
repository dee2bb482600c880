// The clock: the system's real-time clock, or one a test puts in its place.
#include <ctime>
#include <mutex>
#include <utility>

#include "calendar.h"
#include "tavrolin/datetime.h"

namespace tavrolin {

using namespace detail;

namespace {

std::mutex gClockMutex;
UnixMillisecondsClock gClock;

std::int64_t SystemUnixMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Milliseconds since 1970-01-01 00:00 Beijing time, by the clock in force.
std::int64_t BeijingMsNow() { return ReadUnixMilliseconds() + BeijingOffsetSeconds * 1000LL; }

}  // namespace

int detail::CurrentBeijingYear() {
    return static_cast<int>(detail::CivilFromDays(FloorDiv(BeijingMsNow(), kMsPerDay)).year);
}

void SetClock(UnixMillisecondsClock clock) {
    std::lock_guard lock(gClockMutex);
    gClock = std::move(clock);
}

std::int64_t ReadUnixMilliseconds() {
    {
        std::lock_guard lock(gClockMutex);
        if (gClock) return gClock();
    }
    return SystemUnixMilliseconds();
}

TDateTime Now() { return SerialFromMs(BeijingMsNow() + UnixEpochSerial * kMsPerDay); }

}  // namespace tavrolin
