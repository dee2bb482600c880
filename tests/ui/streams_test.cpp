// What cannot be mapped and read again, loaded: a FIFO whose writer stays,
// a character device, a /proc file whose size says 0. Each is read in the
// background while the window answers, within the list's limit.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QLabel>

#include "list_fixture.h"
#include "scratch_folder.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/stream_loading.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/progress_bar.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;
using tavrolin::testing::ScratchFolder;

class StreamsTest : public ListCommandsTest {
protected:
    // Chooses the file and returns as the click does, the load going on.
    void StartLoad(const std::string& path) {
        prompter.dialogAnswers.push_back(path);
        Click(form->Button4);
    }
    bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    ScratchFolder scratch{"tavrolin-streams"};
};

// Writes to a FIFO, a step at a time as the test says, and keeps it open
// until told to close it (or, should the load block the test's thread, for
// a few seconds: the test then fails rather than hangs).
class FifoWriter {
public:
    explicit FifoWriter(const std::string& path) {
        thread_ = std::thread([this, path] {
            // A write after the reader went fails with EPIPE instead of ending the tests.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            int written = 0;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!close_ && std::chrono::steady_clock::now() < until) {
                while (written < wanted_.load()) {
                    const std::string line = "126682200" + std::to_string(written) + " line\n";
                    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
                    ++written;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::close(fd);
        });
    }
    ~FifoWriter() {
        close_ = true;
        thread_.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;
    // Lines 0 .. count-1 written in all (each 21 bytes).
    void Write(int count) { wanted_ = count; }
    void Close() { close_ = true; }

private:
    std::atomic<int> wanted_{0};
    std::atomic<bool> close_{false};
    std::thread thread_;
};

// The writer keeps the FIFO open: its lines show as they come, the bar moves
// (here against a small limit), the window answers, and 清空列表 stops it.
TEST_F(StreamsTest, AFifoWithALiveWriterLoadsAsItGrowsAndClearStopsIt) {
    const std::string fifo = scratch.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Lines().SetCapacity(2100);  // a hundred lines of 22 bytes with CR LF would pass it
    FifoWriter writer(fifo);
    writer.Write(2);
    StartLoad(fifo);
    ASSERT_TRUE(Lines().Loading()) << "the click returns while the writer holds the FIFO open";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 2; }));
    EXPECT_EQ(Lines().Line(1), "1266822001 line");
    const int barBefore = form->ProgressBar1->Position();
    EXPECT_GT(barBefore, 0);
    writer.Write(10);
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 10; }));
    EXPECT_TRUE(WaitFor([&] { return form->ProgressBar1->Position() > barBefore; }));
    EXPECT_EQ(form->Label9->Caption(), "10");
    EXPECT_TRUE(Lines().Loading());
    EXPECT_TRUE(prompter.boxes.empty());
    Click(form->Button6);
    EXPECT_FALSE(Lines().Loading());
    EXPECT_EQ(Lines().Count(), 0u);
    EXPECT_EQ(form->Label9->Caption(), "100");
    writer.Write(20);
    QTest::qWait(3 * toolkit::StreamLoading::kTickMs);
    EXPECT_EQ(Lines().Count(), 0u);
    EXPECT_TRUE(prompter.boxes.empty());
}

// Once the writer closes, the load ends as a file's does; a line without a
// break at the end is the last line.
TEST_F(StreamsTest, AFifoEndsWithItsWriterAndKeepsEveryLine) {
    const std::string fifo = scratch.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        const std::string part1 = "1266822000 a\r", part2 = "\n1266822001 b\rlast";
        [[maybe_unused]] ssize_t n = write(fd, part1.data(), part1.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * toolkit::StreamLoading::kTickMs));
        n = write(fd, part2.data(), part2.size());
        ::close(fd);
    });
    StartLoad(fifo);
    EXPECT_TRUE(WaitFor([&] { return !Lines().Loading(); }));
    writer.join();
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_EQ(Lines().Text(), "1266822000 a\r\n1266822001 b\r\nlast");
    EXPECT_EQ(form->Label9->Caption(), "3");
    EXPECT_FALSE(Lines().Changed());
}

// Device nodes made in the scratch folder: one without end stops at the
// limit with the capacity message and its hint, one that is empty loads as
// an empty list.
TEST_F(StreamsTest, ACharacterDeviceIsReadInTheBackgroundWithinTheLimit) {
    if (geteuid() != 0) GTEST_SKIP() << "a device node needs root";
    const struct {
        const char* name;
        unsigned minor;  // of the memory devices, major 1
        std::vector<Box> boxes;
        std::size_t lines;
    } cases[] = {
        {"zero",
         5,
         {ErrorBox("Text exceeds memo capacity.\n\ntavrolin-cli converts text of any size, from a file or a pipe: "
                   "tavrolin-cli -o OUTPUT FILE")},
         0},
        {"null", 3, {kLoaded}, 0},
    };
    Lines().SetCapacity(std::size_t{64} << 20);
    for (const auto& c : cases) {
        const std::string node = scratch.Path(c.name);
        ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)), 0) << c.name;
        prompter.boxes.clear();
        StartLoad(node);
        EXPECT_TRUE(Lines().Loading()) << c.name << ": the click returns before the device is read";
        EXPECT_EQ(form->ProgressBar1->Max(), 1000) << c.name;
        EXPECT_TRUE(WaitFor([&] { return !Lines().Loading(); })) << c.name;
        EXPECT_EQ(prompter.boxes, c.boxes) << c.name;
        EXPECT_EQ(Lines().Count(), c.lines) << c.name;
        EXPECT_LE(Lines().Text().size(), Lines().Capacity()) << c.name;
    }
}

// /proc's files say their size is 0, yet hold lines: read to their end.
TEST_F(StreamsTest, AProcFileWhoseSizeSaysZeroIsReadToItsEnd) {
    const std::string proc = "/proc/version";
    struct stat status {};
    ASSERT_EQ(stat(proc.c_str(), &status), 0);
    ASSERT_EQ(status.st_size, 0);
    const std::string expected = ReadAll(proc);
    ASSERT_FALSE(expected.empty());
    Load(proc);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_EQ(Lines().Text(), ToCrLf(expected));
    EXPECT_EQ(form->Label9->Caption(), "1");
    // An empty file of its own is still a file: it can be followed.
    prompter.boxes.clear();
    Load(WriteFile("empty.log", ""));
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_TRUE(Lines().CanFollow());
}

// A FIFO is read to its end, not followed: loading one, with following on
// for the file before or not, shows no "Following the end", and Ctrl+Shift+F
// turns nothing on.
TEST_F(StreamsTest, AFifoLoadedIsNotFollowed) {
    const QLabel* following = form->Memo1->findChild<QLabel*>(QStringLiteral("following"));
    ASSERT_NE(following, nullptr);
    for (const bool followedBefore : {false, true}) {
        Load(WriteFile("app.log", "1266822000 file\n"));
        if (followedBefore) Lines().SetFollowing(true);
        const std::string fifo = scratch.Path("fifo" + std::to_string(followedBefore));
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        FifoWriter writer(fifo);
        writer.Write(3);
        StartLoad(fifo);
        ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 3; }));
        writer.Close();
        ASSERT_TRUE(WaitFor([&] { return !Lines().Loading(); }));
        QTest::keyClick(form->Memo1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::qWait(50);
        EXPECT_FALSE(Lines().Following()) << followedBefore;
        EXPECT_FALSE(Lines().CanFollow()) << followedBefore;
        EXPECT_TRUE(following->isHidden()) << followedBefore;
    }
}

// A FIFO whose writer lives: 转换为北京时间 and 文件另存为 act on the lines in
// so far rather than wait for an end that may never come; the lines that
// arrive after the batch are converted as it converted, and the save holds
// what was in when it ran.
TEST_F(StreamsTest, ABatchAndASaveActOnALiveFifosLinesSoFar) {
    const std::string fifo = scratch.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FifoWriter writer(fifo);
    writer.Write(2);
    StartLoad(fifo);
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 2; }));
    const auto started = std::chrono::steady_clock::now();
    Click(form->Button3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "the batch waited for the writer";
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kConverted});
    EXPECT_EQ(Lines().Text(), "2010-02-22 15:00:00 line\r\n2010-02-22 15:00:01 line\r\n");
    EXPECT_TRUE(Lines().Loading());
    writer.Write(3);
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 3; }));
    EXPECT_EQ(Lines().Line(2), "2010-02-22 15:00:02 line");
    EXPECT_TRUE(Lines().Changed());
    prompter.boxes.clear();
    const std::string target = scratch.Path("saved.log");
    prompter.dialogAnswers.push_back(target);
    Click(form->Button5);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kSaved});
    EXPECT_EQ(ReadAll(target), Lines().Text());
    EXPECT_TRUE(Lines().Loading());
    // So does a search.
    const auto searched = std::chrono::steady_clock::now();
    QTest::keyClick(form->Memo1, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form->Memo1->FindBar()->Needle(), "15:00:01");
    QTest::keyClick(form->Memo1->FindBar()->Needle(), Qt::Key_Return);
    EXPECT_LT(std::chrono::steady_clock::now() - searched, std::chrono::seconds(1)) << "the search waited";
    EXPECT_EQ(form->Memo1->SelectedText(), "15:00:01");
    EXPECT_TRUE(Lines().Loading());
    writer.Close();
    EXPECT_TRUE(WaitFor([&] { return !Lines().Loading(); }));
}

}  // namespace
}  // namespace tavrolin::ui
