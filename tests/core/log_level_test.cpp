// The level words read after a record's stamp, in the forms logs write them,
// and the near misses that must stay Other.

#include <gtest/gtest.h>

#include <string_view>

#include "tavrolin/log_level.h"

namespace {

using tavrolin::LevelAfterStamp;
using tavrolin::LogLevel;

TEST(LogLevelTest, FirstWordAfterTheStampTellsTheLevel) {
    const struct {
        std::string_view rest;  // the line past its stamp's digits
        LogLevel level;
    } cases[] = {
        {" ERROR disk full", LogLevel::Error},
        {" error: disk full", LogLevel::Error},
        {" Fatal", LogLevel::Fatal},
        {" WARN low memory", LogLevel::Warning},
        {" warning low memory", LogLevel::Warning},
        {" WaRnInG", LogLevel::Warning},
        {"\tERROR", LogLevel::Error},
        {" [ERROR] x", LogLevel::Error},
        {" [warn] x", LogLevel::Warning},
        {" <fatal> x", LogLevel::Fatal},
        {" (Warning) x", LogLevel::Warning},
        {" level=error msg=x", LogLevel::Error},
        {" LEVEL=Warning", LogLevel::Warning},
        {" level=\"warn\" msg=x", LogLevel::Warning},
        {" lvl=fatal", LogLevel::Fatal},
        {" E0103 12:00:00 main.cc] x", LogLevel::Error},
        {" W main.cc] x", LogLevel::Warning},
        {" E", LogLevel::Error},
        {" 错误 磁盘已满", LogLevel::Error},
        {" 警告：内存不足", LogLevel::Warning},
        {" [错误] x", LogLevel::Error},
        // Separators and the stamp's own fraction before the word.
        {".123 ERROR x", LogLevel::Error},
        {" | WARN | x", LogLevel::Warning},
        {": error", LogLevel::Error},
        {" - Fatal -", LogLevel::Fatal},
        {",warn", LogLevel::Warning},
        // Not a level: another first word, a longer word, a word later on.
        {" INFO error later", LogLevel::Other},
        {" [main] ERROR", LogLevel::Other},
        {" ERRORS counted", LogLevel::Other},
        {" Warnings: 0", LogLevel::Other},
        {" error_count=3", LogLevel::Other},
        {" Everything fine", LogLevel::Other},
        {" e lowercase letter", LogLevel::Other},
        {" Warm", LogLevel::Other},
        {" level=info", LogLevel::Other},
        {" levels=error", LogLevel::Other},
        {" 信息 错误", LogLevel::Other},
        {"", LogLevel::Other},
        {"   ", LogLevel::Other},
        {" [", LogLevel::Other},
        {" level=", LogLevel::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelAfterStamp(c.rest), c.level) << '"' << c.rest << '"';
}

}  // namespace
