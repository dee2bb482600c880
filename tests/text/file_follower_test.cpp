// Following a file's end by its name, on real files in a scratch folder: what
// is appended, rotations by rename, by copy and truncate, a delete.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scratch_folder.h"
#include "tavrolin/text/file_follower.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::ScratchFolder;

void Write(const std::string& path, const std::string& bytes, std::ios::openmode mode) {
    std::ofstream(path, std::ios::binary | mode) << bytes;
}
void Append(const std::string& path, const std::string& bytes) { Write(path, bytes, std::ios::app); }

// A line as handed over: "+" marks the rest of the line open at the start;
// "<cut>" a cut found, after which the file is read from its start.
using Lines = std::vector<std::string>;

Lines PollAll(FileFollower& follower) {
    Lines lines;
    const auto take = [&](std::string_view line, bool continues) {
        lines.push_back((continues ? "+" : "") + std::string(line));
    };
    follower.Poll(take);
    if (follower.TakeCutFound()) {
        lines.emplace_back("<cut>");
        follower.Poll(take);
    }
    return lines;
}

TEST(FileFollower, HandsOverTheLinesAppendedByName) {
    struct Step {
        std::function<void(const std::string& path)> change;
        Lines expected;
    };
    struct Case {
        const char* what;
        std::string loaded;  // the file as the list loaded it
        std::vector<Step> steps;
    } const cases[] = {
        {"appended lines, any break; a line waits for its break",
         "a\n",
         {{[](const std::string& p) { Append(p, "b\nc\r\nd\re"); }, {"b", "c", "d"}},
          {[](const std::string& p) { Append(p, "f\n"); }, {"ef"}},
          {[](const std::string&) {}, {}}}},
        {"a CR at the end of one read and its LF at the start of the next are one break",
         "",
         {{[](const std::string& p) { Append(p, "x\r"); }, {"x"}},
          {[](const std::string& p) { Append(p, "\ny\n"); }, {"y"}}}},
        {"a CR the loaded bytes end in and an LF appended later are one break",
         "x\r",
         {{[](const std::string& p) { Append(p, "\ny\n"); }, {"y"}},
          {[](const std::string& p) { Append(p, "\n"); }, {""}}}},
        {"the line open when loaded is continued",
         "1266822000 head",
         {{[](const std::string& p) { Append(p, " tail\nnext\n"); }, {"+ tail", "next"}}}},
        {"rename and a new file by the name: the old one read to its end, the new one from its start",
         "old\n",
         {{[](const std::string& p) {
               Append(p, "last of old, no break");
               std::filesystem::rename(p, p + ".1");
               Write(p, "new 1\n", std::ios::trunc);
           },
           {"last of old, no break", "new 1"}},
          {[](const std::string& p) {
               Append(p + ".1", "late write to the old file\n");
               Append(p, "new 2\n");
           },
           {"new 2"}}}},
        {"renamed away and no new file yet: the old one is still read",
         "old\n",
         {{[](const std::string& p) {
               std::filesystem::rename(p, p + ".1");
               Append(p + ".1", "still written\n");
           },
           {"still written"}}}},
        {"deleted: the open file is still read",
         "old\n",
         {{[](const std::string& p) {
               const int fd = open(p.c_str(), O_WRONLY | O_APPEND);
               std::filesystem::remove(p);
               ASSERT_EQ(write(fd, "after delete\n", 13), 13);
               close(fd);
           },
           {"after delete"}}}},
        {"copied and truncated: read again from its start",
         "one\ntwo\n",
         {{[](const std::string& p) {
               ASSERT_EQ(truncate(p.c_str(), 0), 0);
               Append(p, "fresh\n");
           },
           {"<cut>", "fresh"}}}},
        // Longer again than what was read: the last bytes read are gone.
        {"copied and truncated, then written past what was read before the next look",
         "one\ntwo\n",
         {{[](const std::string& p) {
               ASSERT_EQ(truncate(p.c_str(), 0), 0);
               Append(p, "a longer line after the cut\n");
           },
           {"<cut>", "a longer line after the cut"}}}},
        {"cut to a size between what was loaded and what was read",
         "a\n",
         {{[](const std::string& p) { Append(p, "b\nc\n"); }, {"b", "c"}},
          {[](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 4), 0); }, {"<cut>", "a", "b"}}}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder("tavrolin-follow");
        const std::string path = folder.Path("app.log");
        Write(path, c.loaded, std::ios::trunc);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const bool open = !c.loaded.empty() && c.loaded.back() != '\n' && c.loaded.back() != '\r';
        FileFollower follower(path, UniqueFd(fd), c.loaded.size(), open);
        EXPECT_EQ(PollAll(follower), Lines{}) << c.what;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i].change(path);
            EXPECT_EQ(PollAll(follower), c.steps[i].expected) << c.what << ", step " << i;
        }
    }
}

// A large append is taken a slice at a time, nothing lost between slices.
TEST(FileFollower, ALargeAppendComesInSlicesWithNothingLost) {
    ScratchFolder folder("tavrolin-follow");
    const std::string path = folder.Path("big.log");
    Write(path, "", std::ios::trunc);
    FileFollower follower(path, UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC)), 0, false);
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    Append(path, bytes);
    Lines lines;
    int polls = 0;
    while (follower.Poll([&](std::string_view line, bool) { lines.emplace_back(line); }, 1000)) ++polls;
    EXPECT_GT(polls, 1);
    ASSERT_EQ(lines.size(), 5000U);
    EXPECT_EQ(lines[0], "1266822000 line 0");
    EXPECT_EQ(lines[4999], "1266822000 line 4999");
}

// Bytes with no break (a name replaced by a binary file) are not held whole:
// a line past the bound is handed over as far as it goes, between characters.
TEST(FileFollower, ALineWithNoBreakIsHandedOverAtTheBound) {
    ScratchFolder folder("tavrolin-follow");
    const std::string path = folder.Path("endless.log");
    Write(path, "", std::ios::trunc);
    FileFollower follower(path, UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC)), 0, false);
    std::string bytes = "x";  // one byte on, so that a character lies across every bound
    while (bytes.size() < 3 * FileFollower::kOpenLineLimit + 100) bytes += "\xE4\xB8\xAD";
    Append(path, bytes);
    Lines lines;
    while (follower.Poll([&](std::string_view line, bool) { lines.emplace_back(line); })) {
    }
    ASSERT_EQ(lines.size(), 3U);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), FileFollower::kOpenLineLimit);
        EXPECT_GT(line.size(), FileFollower::kOpenLineLimit - 3);
        EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80u) << "starts on a whole character";
        joined += line;
    }
    Append(path, "\n");
    follower.Poll([&](std::string_view line, bool) { joined += std::string(line); });
    EXPECT_TRUE(joined == bytes);
}

// Saved over by the list itself: nothing in the file is new.
TEST(FileFollower, SkipToEndTakesNothingOfWhatIsThere) {
    ScratchFolder folder("tavrolin-follow");
    const std::string path = folder.Path("saved.log");
    Write(path, "a\n", std::ios::trunc);
    FileFollower follower(path, UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC)), 2, false);
    std::filesystem::remove(path);
    Write(path, "the list as saved\nsecond\n", std::ios::trunc);
    follower.SkipToEnd();
    EXPECT_EQ(PollAll(follower), Lines{});
    Append(path, "new\n");
    EXPECT_EQ(PollAll(follower), Lines{"new"});
}

}  // namespace
}  // namespace tavrolin::toolkit
