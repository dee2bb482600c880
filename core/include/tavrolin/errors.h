#pragma once
// The error family. Every failure the tool reports is one of these; the message
// is a byte string (UTF-8 here) with any offending input inserted unchanged.

#include <exception>
#include <string>
#include <string_view>

namespace tavrolin {

class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}) : message_(std::move(message)) {}
    // `systemError`: the errno behind a failed system call, for front ends
    // that show the system's reason beside the message.
    Exception(std::string message, int systemError) : message_(std::move(message)), systemError_(systemError) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // 0 when the failure was not a system call's.
    int SystemError() const noexcept { return systemError_; }
    // What the user can do instead, in the front end's own words, shown
    // below the message and never part of it (the message stays exact).
    const std::string& Hint() const noexcept { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }

private:
    std::string message_;
    int systemError_ = 0;
    std::string hint_;
};

// A class head cannot take parentheses around its names.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TAVROLIN_ERROR_KIND(Name, Base) \
    class Name : public Base {          \
    public:                             \
        using Base::Base;               \
    }

TAVROLIN_ERROR_KIND(EConvertError, Exception);
TAVROLIN_ERROR_KIND(EStreamError, Exception);
TAVROLIN_ERROR_KIND(EFOpenError, EStreamError);
TAVROLIN_ERROR_KIND(EFCreateError, EStreamError);
TAVROLIN_ERROR_KIND(EFilerError, EStreamError);
TAVROLIN_ERROR_KIND(EWriteError, EFilerError);
// Compressed input that cannot be decompressed; the message says where.
TAVROLIN_ERROR_KIND(EDecompressError, EStreamError);
TAVROLIN_ERROR_KIND(EInvalidOperation, Exception);
TAVROLIN_ERROR_KIND(EHeapException, Exception);
TAVROLIN_ERROR_KIND(EOutOfMemory, EHeapException);
TAVROLIN_ERROR_KIND(EOutOfResources, EOutOfMemory);
TAVROLIN_ERROR_KIND(EExternal, Exception);
TAVROLIN_ERROR_KIND(EMathError, EExternal);
TAVROLIN_ERROR_KIND(EInvalidOp, EMathError);
TAVROLIN_ERROR_KIND(EZeroDivide, EMathError);
TAVROLIN_ERROR_KIND(EOverflow, EMathError);

#undef TAVROLIN_ERROR_KIND
// NOLINTEND(bugprone-macro-parentheses)

// Message texts shared by the places that raise them.
namespace messages {
inline constexpr std::string_view kNotAFloat = "'%s' is not a valid floating point value";
inline constexpr std::string_view kNotADateTime = "'%s' is not a valid date and time";
inline constexpr std::string_view kOutsideUnixRange =
    "'%s' is outside the Unix time range -62135625600 to 253402271999";
inline constexpr std::string_view kCannotOpen = "Cannot open file %s";
inline constexpr std::string_view kCannotCreate = "Cannot create file %s";
inline constexpr std::string_view kStreamWrite = "Stream write error";
inline constexpr std::string_view kMemoCapacity = "Text exceeds memo capacity";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kNoTimers = "Not enough timers available";
inline constexpr std::string_view kInvalidOp = "Invalid floating point operation";
inline constexpr std::string_view kZeroDivide = "Floating point division by zero";
inline constexpr std::string_view kOverflow = "Floating point overflow";
}  // namespace messages

// Puts `argument` in place of the single "%s" of `pattern`, byte for byte.
std::string FormatMessage(std::string_view pattern, std::string_view argument);

// The text the error display shows: a period is appended when the message is
// not empty and its last byte sorts after '.' (0x2E) as an unsigned byte, so
// nothing follows a period, a space, a quote, a parenthesis or a comma; nor
// a Chinese sentence's end (。！？), with which our translated messages end.
std::string ErrorDisplayText(std::string_view message);

}  // namespace tavrolin
