// The error family: kinds, messages with their inserted text, and the period rule.

#include <gtest/gtest.h>

#include <type_traits>

#include "tavrolin/errors.h"

namespace tavrolin {
namespace {

// The last byte decides: one above '.' (0x2E) gets a period, so "slash/" (0x2F) does and "hyphen-"
// (0x2D) does not. The full-width marks 。？！ are the exception, left alone although their last
// UTF-8 byte is above it.
TEST(ErrorDisplayText, AppendsPeriodOnlyAfterBytesAbovePeriod) {
    struct Case {
        // Strings rather than char pointers, so that the case ending in a NUL is compared over all
        // four bytes.
        std::string message;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"Stream write error", "Stream write error."},
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
        {"ends in a period.", "ends in a period."},
        {"Cannot open file /tmp/a(1)", "Cannot open file /tmp/a(1)"},
        {"Cannot open file /tmp/b ", "Cannot open file /tmp/b "},
        {"quote'", "quote'"},
        {"comma,", "comma,"},
        {"hyphen-", "hyphen-"},
        {"bang!", "bang!"},
        {"slash/", "slash/."},
        {"digit 7", "digit 7."},
        {"colon:", "colon:."},
        {"北京时间", "北京时间."},
        {"操作未执行。", "操作未执行。"},
        {"是否重新载入？", "是否重新载入？"},
        {"好！", "好！"},
        {"。a", "。a."},
        {std::string("nul\0", 4), std::string("nul\0", 4)},
        {"tab\t", "tab\t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorDisplayText(c.message), c.shown) << "message: [" << c.message << "]";
    }
}

// The argument is not scanned again: a "%s" inside it comes out as it went in.
TEST(FormatMessage, InsertsArgumentUnchanged) {
    EXPECT_EQ(FormatMessage(messages::kNotAFloat, ""), "'' is not a valid floating point value");
    EXPECT_EQ(FormatMessage(messages::kCannotOpen, "/a/%s b"), "Cannot open file /a/%s b");
    // Both lengths are explicit because a NUL would end the literal early: 5 bytes for the quoted
    // argument and 29 for the rest make 34.
    EXPECT_EQ(FormatMessage(messages::kNotADateTime, std::string("a\0b", 3)),
              std::string("'a\0b' is not a valid date and time", 34));
    // A message with no place for an argument ignores it.
    EXPECT_EQ(FormatMessage(messages::kStreamWrite, "x"), "Stream write error");
}

// The relations are checked while compiling, so a changed base class stops the build instead of
// failing a run.
TEST(ErrorFamily, KindsDeriveAsTheDisplayExpects) {
    static_assert(std::is_base_of_v<EStreamError, EFOpenError>);
    static_assert(std::is_base_of_v<EStreamError, EFCreateError>);
    static_assert(std::is_base_of_v<EFilerError, EWriteError>);
    static_assert(std::is_base_of_v<EStreamError, EFilerError>);
    static_assert(std::is_base_of_v<EOutOfMemory, EOutOfResources>);
    static_assert(std::is_base_of_v<EHeapException, EOutOfMemory>);
    static_assert(std::is_base_of_v<EMathError, EInvalidOp>);
    static_assert(std::is_base_of_v<EMathError, EZeroDivide>);
    static_assert(std::is_base_of_v<EMathError, EOverflow>);
    static_assert(std::is_base_of_v<EExternal, EMathError>);
    static_assert(!std::is_base_of_v<EStreamError, EConvertError>);
    // is_base_of holds for private bases too; only a real throw shows that a handler for Exception
    // catches the derived kind. The text it carries has no period yet.
    try {
        throw EWriteError(std::string(messages::kStreamWrite));
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

}  // namespace
}  // namespace tavrolin
