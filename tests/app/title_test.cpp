// The command line the window takes (Qt's options, the file after "--") and its title.

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "tavrolin/app/shell.h"

namespace tavrolin::app {
namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

struct CommandLineCase {
    std::vector<std::string> argv;    // as the program gets it
    std::vector<std::string> qtLeft;  // what Qt leaves of the words it sees
    std::vector<std::string> qtSees;
    std::optional<std::string> file;
};

// Qt takes its own options out of the words before "--" (simulated here by
// `qtLeft`); a file named like one of them opens after "--".
TEST(CommandLine, NamesTheFileToOpenWhateverQtTakes) {
    const CommandLineCase cases[] = {
        {{"tavrolin"}, {"tavrolin"}, {"tavrolin"}, std::nullopt},
        {{"tavrolin", "/logs/app.log"}, {"tavrolin", "/logs/app.log"}, {"tavrolin", "/logs/app.log"}, "/logs/app.log"},
        {{"tavrolin", "-reverse", "a.log"}, {"tavrolin", "a.log"}, {"tavrolin", "-reverse", "a.log"}, "a.log"},
        {{"tavrolin", "--", "-reverse"}, {"tavrolin"}, {"tavrolin"}, "-reverse"},
        {{"tavrolin", "-style", "fusion", "--", "--"}, {"tavrolin"}, {"tavrolin", "-style", "fusion"}, "--"},
        {{"tavrolin", "-unknown", "--", "b.log"}, {"tavrolin", "-unknown"}, {"tavrolin", "-unknown"}, "b.log"},
        {{"tavrolin", "a.log", "--", "b.log"}, {"tavrolin", "a.log"}, {"tavrolin", "a.log"}, "a.log"},
        {{"tavrolin", "--"}, {"tavrolin"}, {"tavrolin"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const auto& word : c.argv) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        CommandLine line(static_cast<int>(c.argv.size()), argv.data());
        std::vector<std::string> seen(line.QtArgv(), line.QtArgv() + line.QtArgc());
        EXPECT_EQ(seen, c.qtSees) << c.argv.back();
        // Qt's removal: the words it keeps move to the front, the count shrinks.
        for (std::size_t i = 0; i < c.qtLeft.size(); ++i) line.QtArgv()[i] = const_cast<char*>(c.qtLeft[i].c_str());
        line.QtArgv()[c.qtLeft.size()] = nullptr;
        line.QtArgc() = static_cast<int>(c.qtLeft.size());
        EXPECT_EQ(line.FileToOpen(), c.file) << c.argv.back();
    }
}

TEST(ApplicationTitle, FileNameCutAtFirstPeriodWithTheRestLowerCase) {
    const TitleCase cases[] = {
        {"/opt/tools/UNIXTIME.EXE", "Unixtime"},
        {"/opt/tools/Unix.Time.exe", "Unix"},
        {"/usr/bin/TAVROLIN", "Tavrolin"},
        {"/usr/bin/tavrolin", "tavrolin"},
        {"tavrolin", "tavrolin"},
        {"/home/a.b/c/TOOL", "Tool"},  // periods in folders do not count
        {"/usr/bin/.hidden", ""},      // cut at the first character
        {"/usr/bin/", ""},
        {"/srv/\xC3\x89POQUE.bin", "\xC3\x89poque"},  // first character kept whole
        {"/srv/\xC3\xA9POQUE", "\xC3\xA9poque"},
        {"/srv/Z\xC3\x89TA", "Z\xC3\xA9ta"},  // non-ASCII lower-cased as text
        {"/srv/A\xFF"
         "B",
         "A\xFF"
         "b"},  // a stray byte stays as it is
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
