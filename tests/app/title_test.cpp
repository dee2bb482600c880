#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "tavrolin/app/shell.h"

namespace tavrolin::app {
namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

TEST(ApplicationTitle, FileNameCutAtFirstPeriodWithTheRestLowerCase) {
    const TitleCase cases[] = {
        {"/opt/tools/UNIXTIME.EXE", "Unixtime"},
        {"/opt/tools/Unix.Time.exe", "Unix"},
        {"/usr/bin/TAVROLIN", "Tavrolin"},
        {"/usr/bin/tavrolin", "tavrolin"},
        {"tavrolin", "tavrolin"},
        {"/home/a.b/c/TOOL", "Tool"},            // periods in folders do not count
        {"/usr/bin/.hidden", ""},                // cut at the first character
        {"/usr/bin/", ""},
        {"/srv/\xC3\x89POQUE.bin", "\xC3\x89poque"},  // first character kept whole
        {"/srv/\xC3\xA9POQUE", "\xC3\xA9poque"},
        {"/srv/Z\xC3\x89TA", "Z\xC3\xA9ta"},        // non-ASCII lower-cased as text
        {"/srv/A\xFF" "B", "A\xFF" "b"},             // a stray byte stays as it is
    };
    for (const TitleCase& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

TEST(ExecutablePath, NamesTheRunningTestProgram) {
    const std::string path = ExecutablePath("fallback");
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "app_title_tests") << path;
}

#if defined(__x86_64__) || defined(__i386__)
TEST(FloatingPointEnvironment, ExtendedPrecisionNearestAndMasked) {
    fpu_control_t other = _FPU_SINGLE | _FPU_RC_ZERO | _FPU_MASK_PM;
    _FPU_SETCW(other);
    SetFloatingPointEnvironment();
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    EXPECT_EQ(word & 0x0F3F, 0x033F) << std::hex << word;  // precision, rounding, all six masks
    volatile long double one = 1.0L;
    const long double third = one / 3.0L;
    EXPECT_NE(static_cast<double>(third), third);  // 64-bit significand kept
}
#endif

}  // namespace
}  // namespace tavrolin::app
