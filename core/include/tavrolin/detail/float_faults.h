#pragma once
// Turns the floating-point faults of a computation into errors of the family.
// The status flags are cleared when the check is made and tested when Check()
// is called; underflow and inexact results are not faults.

#include <cfenv>
#include <string>

#include "tavrolin/errors.h"

namespace tavrolin::detail {

class FloatFaultCheck {
public:
    FloatFaultCheck() { std::feclearexcept(kFaults); }
    FloatFaultCheck(const FloatFaultCheck&) = delete;
    FloatFaultCheck& operator=(const FloatFaultCheck&) = delete;

    void Check() const {
        const int raised = std::fetestexcept(kFaults);
        if (raised == 0) return;
        std::feclearexcept(kFaults);
        if (raised & FE_INVALID) throw EInvalidOp(std::string(messages::kInvalidOp));
        if (raised & FE_DIVBYZERO) throw EZeroDivide(std::string(messages::kZeroDivide));
        throw EOverflow(std::string(messages::kOverflow));
    }

private:
    static constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
};

}  // namespace tavrolin::detail
