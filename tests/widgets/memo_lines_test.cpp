// The memo's line list beneath the commands (update bracket, undo, the bytes
// in its document) and the file dialogs as Qt is asked to show them.

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <QLabel>
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <fstream>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "lone_cr_log.h"
#include "recording_prompter.h"
#include "scratch_folder.h"
#include "tavrolin/errors.h"
#include "tavrolin/lines.h"
#include "tavrolin/stamps.h"
#include "tavrolin/widgets/file_dialog.h"
#include "tavrolin/text/change_sampler.h"
#include "tavrolin/text/file_loading.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/prompts.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::ScratchFolder;

using tavrolin::testing::Hex;
using namespace std::string_literals;

TEST(TMemoLines, TheUpdateBracketNestsAndOnlyTheOutermostPairFreezes) {
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    lines.BeginUpdate();
    lines.BeginUpdate();
    EXPECT_FALSE(memo.updatesEnabled());
    lines.EndUpdate();
    EXPECT_FALSE(memo.updatesEnabled());
    EXPECT_EQ(lines.UpdateCount(), 1);
    lines.EndUpdate();
    EXPECT_TRUE(memo.updatesEnabled());
    lines.EndUpdate();  // one too many: the count stays at 0
    EXPECT_EQ(lines.UpdateCount(), 0);
    lines.BeginUpdate();
    EXPECT_FALSE(memo.updatesEnabled());
    lines.EndUpdate();
}

TEST(TMemoLines, TheBracketGuardClosesWhenAnErrorLeavesItsScope) {
    TMemo memo(nullptr);
    try {
        TUpdateBracket outer(memo.Lines());
        TUpdateBracket inner(memo.Lines());
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(memo.Lines().UpdateCount(), 0);
    EXPECT_TRUE(memo.updatesEnabled());
}

struct ReplaceCase {
    const char* what;
    TEditHistory history;
    bool undoable;
};

TEST(TMemoLines, AReplacementIsOneUndoableEditUnlessTheHistoryStartsAnew) {
    const ReplaceCase cases[] = {
        {"undoable", TEditHistory::Undoable, true},
        {"fresh", TEditHistory::Fresh, false},
    };
    for (const ReplaceCase& c : cases) {
        TMemo memo(nullptr);
        memo.Lines().SetText("one\r\ntwo\r\n", TEditHistory::Fresh);
        EXPECT_FALSE(memo.IsUndoAvailable()) << c.what;
        memo.Lines().SetText(
            "three\nfour\n"
            "\xE2\x80\xA8"
            "five",
            c.history);
        EXPECT_EQ(memo.Lines().Count(), 3u) << c.what;  // U+2028 is text here, not a break
        EXPECT_EQ(memo.IsUndoAvailable(), c.undoable) << c.what;
        if (!c.undoable) continue;
        memo.Undo();  // the whole replacement at once
        EXPECT_EQ(memo.Lines().Text(), "one\r\ntwo\r\n") << c.what;
    }
}

struct DocumentCase {
    const char* what;
    std::string text;
};

// Every byte survives the memo: set, then selected, copied through Qt's
// clipboard and pasted into another memo.
TEST(TMemoLines, EveryByteSurvivesTheMemoAndItsClipboard) {
    const DocumentCase cases[] = {
        {"plain lines", "a\r\nb\r\n"},
        {"NUL and invalid UTF-8", "\0x\xFF\r\n\xC0\xAF"s},
        {"characters Qt takes as breaks",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c\xEF\xB7\x90\r\n"},
        {"lone surrogate escapes", "\xED\xA0\x80\r\n\xED\xB0\x80"},
        {"four-byte UTF-8 and GBK", "\xF0\x9F\x95\x92\r\n\xB1\xB1\xBE\xA9"},
        {"empty lines only", "\r\n\r\n\r\n"},
    };
    for (const DocumentCase& c : cases) {
        for (const TEditHistory history : {TEditHistory::Undoable, TEditHistory::Fresh}) {
            TMemo memo(nullptr);
            memo.Lines().SetText(c.text, history);
            EXPECT_EQ(Hex(memo.Lines().Text()), Hex(c.text)) << c.what;
            EXPECT_EQ(memo.Text().PieceCount(),
                      static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), '\n')) + 1)
                << c.what;
            memo.SelectAll();
            memo.Copy();
            TMemo other(nullptr);
            other.Paste();
            EXPECT_EQ(Hex(other.Lines().Text()), Hex(c.text)) << c.what;
        }
    }
}

TEST(TMemoLines, ATextAboveTheCapacityChangesNothing) {
    TMemo memo(nullptr);
    memo.Lines().SetText("kept\r\n");
    memo.Lines().SetCapacity(8);
    EXPECT_THROW(memo.Lines().SetText("123456789"), EInvalidOperation);
    EXPECT_THROW(memo.Lines().SetText("a\nb\nc\nd\n"), EInvalidOperation);  // 8 bytes, 12 as CR LF
    EXPECT_EQ(memo.Lines().Text(), "kept\r\n");
    EXPECT_EQ(memo.Lines().UpdateCount(), 0);
    memo.Lines().SetText("12345678");
    EXPECT_EQ(memo.Lines().Text(), "12345678");
}

struct FolderCase {
    const char* declared;
    const char* system;
};

TEST(TFileDialog, AFolderWithADriveLetterIsTheFolderItStandsForHere) {
    const FolderCase cases[] = {
        {"c:\\", "/"},      {"C:\\", "/"},      {"c:", "/"},        {"d:\\logs\\app", "/logs/app"},
        {"c:/tmp", "/tmp"}, {"", ""},           {"/home", "/home"}, {"logs", "logs"},
        {"1:\\", "1:\\"},   {"cc:\\", "cc:\\"},
    };
    for (const FolderCase& c : cases) EXPECT_EQ(detail::SystemFolder(c.declared), c.system) << c.declared;
}

TEST(TFileDialog, QtDialogsAcceptAnyNameAndNeverAskBeforeReplacing) {
    for (const bool save : {false, true}) {
        QFileDialog dialog;
        FileDialogRequest request;
        request.InitialDir = "/";
        detail::ConfigureFileDialog(dialog, save, request);
        EXPECT_EQ(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile) << save;
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite)) << save;
        EXPECT_TRUE(dialog.isSizeGripEnabled()) << save;
        EXPECT_TRUE(dialog.nameFilters().isEmpty() ||
                    dialog.nameFilters() == QStringList{QStringLiteral("All Files (*)")})
            << dialog.nameFilters().join(u',').toStdString();
        EXPECT_EQ(dialog.directory().absolutePath(), QStringLiteral("/")) << save;
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal) << save;
    }
}

// A FIFO without writer blocks whoever opens it to read: a provider that
// sniffed contents would hang here (and ctest's timeout would say so).
TEST(TFileDialog, IconsAndTypesComeFromNamesWithoutReadingFiles) {
    char folder[] = "/tmp/tavrolin-icons-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/kmsg-like";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    QFileDialog dialog;
    detail::ConfigureFileDialog(dialog, false, {});
    ASSERT_NE(dialog.iconProvider(), nullptr);
    const QFileInfo info(QString::fromStdString(fifo));
    EXPECT_FALSE(dialog.iconProvider()->icon(info).isNull());
    EXPECT_FALSE(dialog.iconProvider()->type(info).isEmpty());
    EXPECT_NE(dialog.iconProvider()->type(QFileInfo(QStringLiteral("/tmp/a.log"))).indexOf(QStringLiteral("LOG")), -1);
    std::filesystem::remove_all(folder);
}

TEST(TFileDialog, QtSaveDialogCompletesANameWithoutExtensionAndOffersTheLastName) {
    const QString folder = QDir::tempPath();
    FileDialogRequest request;
    request.DefaultExt = ".log";
    request.FileName = (folder + QStringLiteral("/report")).toStdString();
    QFileDialog dialog;
    detail::ConfigureFileDialog(dialog, true, request);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("log"));
    EXPECT_EQ(dialog.directory().absolutePath(), folder);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{folder + QStringLiteral("/report.log")});
    dialog.selectFile(folder + QStringLiteral("/report.txt"));  // an extension of its own stays
    EXPECT_EQ(dialog.selectedFiles(), QStringList{folder + QStringLiteral("/report.txt")});
}

// A name typed into the open dialog, short or as a full path, into the folder
// it shows or another, enables its accept button.
TEST(TFileDialog, TheOpenDialogAcceptsANameTypedWholeOrShort) {
    char folder[] = "/tmp/tavrolin-typed-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const QString dir = QString::fromLatin1(folder);
    QDir().mkpath(dir + QStringLiteral("/other"));
    for (const char* name : {"shown.log", "other/elsewhere.log"}) {
        QFile file(dir + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileDialogRequest request;
    request.InitialDir = folder;
    const QString typed[] = {QStringLiteral("shown.log"), dir + QStringLiteral("/shown.log"),
                             dir + QStringLiteral("/other/elsewhere.log"), dir + QStringLiteral("/new.log")};
    for (const QString& name : typed) {
        QFileDialog dialog;
        detail::ConfigureFileDialog(dialog, false, request);
        dialog.show();
        QTest::qWait(100);  // the folder's listing comes from a thread
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(buttons, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, name);
        QTest::qWait(50);
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled()) << name.toStdString();
    }
    std::filesystem::remove_all(folder);
}

// Lines arriving at the end of a followed file after a batch: converted by
// the batch's converter; one it would stop at is shown as it is, and no error
// comes of it, however many such lines arrive.
TEST(TMemoLines, ArrivingLinesAConverterStopsAtAreShownAsTheyAre) {
    const ScratchFolder folder("tavrolin-follow-lines");
    const std::string path = folder.Path("app.log");
    std::ofstream(path) << "1 loaded\n";
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    lines.LoadFromFile(path);
    int calls = 0;
    lines.ConvertAll(
        [&](std::string& out, std::string_view line) {
            ++calls;
            if (line.starts_with("bad")) {
                out += "half-written";  // what a converter wrote before it stopped is not kept
                throw EConvertError("stop");
            }
            out += "[" + std::string(line) + "]";
        },
        nullptr);
    ASSERT_EQ(lines.Text(), "[1 loaded]\r\n");
    lines.SetFollowing(true);
    std::ofstream(path, std::ios::app) << "bad one\n2 good\nbad two\n";
    lines.FollowNow();
    EXPECT_EQ(lines.Text(), "[1 loaded]\r\nbad one\r\n[2 good]\r\nbad two\r\n");
    EXPECT_EQ(calls, 4);
}

// A file cut while it is being indexed, past the lines indexed so far: the
// index goes on to the cut's block and stops there, the window answering,
// and the cut is told once, the lines before that block shown as when the
// index had got past it; the load is not told done.
TEST(TMemoLines, ACutPastTheLinesIndexedSoFarStopsTheLoadAndIsTold) {
    const ScratchFolder folder("tavrolin-cut-while-indexing");
    std::string bytes;
    while (bytes.size() < (std::size_t{8} << 20)) bytes += "1266822000 a line of the log being indexed\n";
    const std::string path = folder.Write("app.log", bytes);
    struct Restore {
        ~Restore() { FileLoading::SetReadSizeForTests(0); }
    } restore;
    FileLoading::SetReadSizeForTests(8);  // slow enough to be cut on the way
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    bool ended = false;
    lines.OnLoadDone = [&](const std::exception_ptr&) { ended = true; };
    std::vector<std::string> told;
    lines.OnFilesChanged = [&](const std::vector<std::string>& names) {
        told.insert(told.end(), names.begin(), names.end());
    };
    lines.LoadFromFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.Count() > 0 || !lines.Loading(); }, 10000));
    ASSERT_TRUE(lines.Loading()) << "indexed before the cut: the test needs a slower read";
    const std::size_t shown = lines.Count();
    const std::size_t cut = bytes.size() * 3 / 4 + 100;
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    EXPECT_TRUE(lines.CheckFiles(true).empty());  // told once the index has got to the cut
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lines.Loading(); }, 20000));
    EXPECT_TRUE(lines.CheckFiles(true).empty());
    EXPECT_EQ(told, std::vector<std::string>{path});
    EXPECT_FALSE(ended);
    const std::size_t trusted = cut - cut % ChangeSampler::kBlock;
    ASSERT_LT(shown, std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(trusted), '\n'));
    EXPECT_TRUE(lines.Text() == ToCrLf(bytes.substr(0, bytes.rfind('\n', trusted - 1) + 1)));
}

// Cuts at random moments of a load, before, during and after its indexing:
// every one is told, the load is over, and the same lines stay however far
// the index had got: those wholly before the block the cut went through.
TEST(TMemoLines, ACutAtAnyMomentOfALoadIsToldAndKeepsTheSameLines) {
    const ScratchFolder folder("tavrolin-cuts");
    std::string bytes;
    for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    struct Restore {
        ~Restore() { FileLoading::SetReadSizeForTests(0); }
    } restore;
    std::mt19937 random(32);
    int whileLoading = 0;
    for (int run = 0; run < 200; ++run) {
        const std::string path = folder.Write("app.log", bytes);
        const std::size_t readSizes[] = {8, 4096, 0, 0};
        FileLoading::SetReadSizeForTests(readSizes[random() % 4]);
        TMemo memo(nullptr);
        TMemoLines& lines = memo.Lines();
        std::vector<std::string> told;
        lines.OnFilesChanged = [&](const std::vector<std::string>& names) {
            told.insert(told.end(), names.begin(), names.end());
        };
        bool ended = false;
        lines.OnLoadDone = [&](const std::exception_ptr&) { ended = true; };
        lines.LoadFromFile(path);
        QTest::qWait(static_cast<int>(random() % 12));
        const bool loading = lines.Loading();
        whileLoading += loading ? 1 : 0;
        const bool endedBefore = ended;
        const std::size_t cut = bytes.size() / 10 + random() % (bytes.size() * 8 / 10);
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
        const std::vector<std::string> found = lines.CheckFiles(true);
        told.insert(told.end(), found.begin(), found.end());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.Loading(); }, 20000)) << "run " << run;
        EXPECT_EQ(told, std::vector<std::string>{path})
            << "run " << run << ", cut at " << cut << (loading ? " while loading" : "");
        EXPECT_EQ(ended, endedBefore) << "run " << run << ": a load stopped by the cut is not told done";
        const std::size_t trusted = cut - cut % ChangeSampler::kBlock;
        const std::size_t lastKept = trusted == 0 ? std::string::npos : bytes.rfind('\n', trusted - 1);
        const std::string kept = lastKept == std::string::npos ? "" : ToCrLf(bytes.substr(0, lastKept + 1));
        EXPECT_TRUE(lines.Text() == kept)
            << "run " << run << ", cut at " << cut << (loading ? " while loading" : "") << ": " << lines.Text().size()
            << " bytes kept, " << kept.size() << " expected";
        EXPECT_FALSE(lines.Changed()) << "run " << run;
    }
    EXPECT_GT(whileLoading, 10) << "cuts during the indexing";
}

// Following is asked for a file: loading another turns it off, so that the
// next Ctrl+Shift+F turns it on rather than off. Beside the horizontal scroll
// bar, the list says whether it follows.
TEST(TMemoLines, LoadingAnotherFileStopsFollowing) {
    const ScratchFolder folder("tavrolin-follow-next");
    const std::string first = folder.Write("first.log", "1 first\n");
    const std::string second = folder.Write("second.log", "2 second\n");
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    const QLabel* shown = memo.findChild<QLabel*>(QStringLiteral("following"));
    ASSERT_NE(shown, nullptr);
    lines.LoadFromFile(first);
    EXPECT_TRUE(shown->isHidden());
    lines.SetFollowing(true);
    ASSERT_TRUE(lines.Following());
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->text(), QStringLiteral("Following the end"));
    lines.LoadFromFile(second);
    EXPECT_TRUE(lines.CanFollow());
    EXPECT_FALSE(lines.Following());
    EXPECT_TRUE(shown->isHidden());
    std::ofstream(second, std::ios::app) << "3 arrived\n";
    lines.FollowNow();
    EXPECT_EQ(lines.Text(), "2 second\r\n");
}

// Following many MiB of appended lines: they are read from the file, so the
// list holds where they lie (under a byte a line), not their bytes; every
// break of the file (LF, CR LF, a lone CR, one split between two reads)
// shows as CR LF.
TEST(TMemoLines, FollowedLinesCostTheirPlacesNotTheirBytes) {
    const ScratchFolder folder("tavrolin-follow-memory");
    const std::string path = folder.Write("app.log", "1266822000 loaded");
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    lines.LoadFromFile(path);
    lines.SetFollowing(true);
    const std::size_t before = memo.Text().MemoryBytes();
    std::string expected = "1266822000 loaded";
    const char* const breaks[] = {"\n", "\r\n", "\r", "\n\n"};
    std::size_t appended = 0;
    std::size_t count = 0;
    for (int burst = 0; appended < (std::size_t{48} << 20); ++burst) {
        std::string bytes;
        for (int i = 0; i < 20000; ++i, ++count) {
            const std::string line = " " + std::to_string(1266822001 + count) + " a line of the followed log";
            bytes += line + breaks[count % 4];
            expected += line + (count % 4 == 3 ? "\r\n\r\n" : "\r\n");
        }
        std::ofstream(path, std::ios::app | std::ios::binary) << bytes;
        appended += bytes.size();
        lines.FollowNow();
    }
    for (int i = 0; i < 20; ++i) lines.FollowNow();  // what a tick left for the next
    const std::size_t linesArrived = count + count / 4;
    EXPECT_EQ(lines.Count(), linesArrived);
    EXPECT_EQ(lines.Line(lines.Count() - 1), "");  // the last break was the second LF of "\n\n"
    EXPECT_EQ(lines.Line(lines.Count() - 2),
              " " + std::to_string(1266822001 + count - 1) + " a line of the followed log");
    const std::size_t held = memo.Text().MemoryBytes() - before;
    EXPECT_LE(held, linesArrived + (std::size_t{1} << 20)) << appended << " bytes appended";
    EXPECT_TRUE(lines.Text() == expected);  // read back from the file, block after block
    EXPECT_FALSE(lines.Changed());
}

// A followed line with no break past the bound is shown as lines so far,
// each read from the file like any other: no byte lost or changed.
TEST(TMemoLines, AFollowedLineCutAtTheBoundIsReadFromTheFile) {
    const ScratchFolder folder("tavrolin-follow-bound");
    const std::string path = folder.Write("app.log", "1266822000 loaded\n");
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    lines.LoadFromFile(path);
    lines.SetFollowing(true);
    std::string longLine;
    for (int i = 0; longLine.size() < 3 * FileFollower::kOpenLineLimit; ++i) longLine += std::to_string(i) + ",";
    std::ofstream(path, std::ios::app) << longLine << "\n1266822001 after it\n";
    lines.FollowNow();
    lines.FollowNow();
    EXPECT_GE(lines.Count(), 5u);  // the loaded line, the long one in three or more, the last
    EXPECT_EQ(lines.Line(lines.Count() - 1), "1266822001 after it");
    std::string joined;
    for (std::size_t i = 1; i + 1 < lines.Count(); ++i) {
        EXPECT_LE(lines.Line(i).size(), FileFollower::kOpenLineLimit + 3);
        joined += lines.Line(i);
    }
    EXPECT_TRUE(joined == longLine);
}

// A cut of the followed file (copied and truncated, then written again,
// longer than before), seen by the follower's look, by the watch's, or by
// none before it is written again: the lines shown stay (from the copy kept
// while following), none shows the bytes written since in its place, the
// cut is told once, and the new lines follow, as tail -F shows them.
TEST(TMemoLines, AFollowedFileCutKeepsTheLinesShownAndTheNewOnesFollow) {
    enum class Look { Follower, Watch, None };
    for (const Look look : {Look::Follower, Look::Watch, Look::None}) {
        const ScratchFolder folder("tavrolin-follow-cut");
        const std::string path = folder.Write("app.log", "1266822000 loaded\n");
        TMemo memo(nullptr);
        TMemoLines& lines = memo.Lines();
        std::vector<std::string> told;
        lines.OnFilesChanged = [&](const std::vector<std::string>& names) {
            told.insert(told.end(), names.begin(), names.end());
        };
        lines.LoadFromFile(path);
        lines.SetFollowing(true);
        std::ofstream(path, std::ios::app) << "1266822001 arrived\n";
        lines.FollowNow();
        ASSERT_EQ(lines.Text(), "1266822000 loaded\r\n1266822001 arrived\r\n");
        ASSERT_EQ(truncate(path.c_str(), 0), 0);
        if (look == Look::Follower) lines.FollowNow();
        if (look == Look::Watch) {
            const std::vector<std::string> names = lines.CheckFiles(true);
            told.insert(told.end(), names.begin(), names.end());
        }
        std::ofstream(path, std::ios::app) << "1266822002 written after the cut, longer than before\n";
        lines.FollowNow();
        lines.FollowNow();
        EXPECT_TRUE(lines.CheckFiles(true).empty()) << static_cast<int>(look);
        EXPECT_EQ(told, std::vector<std::string>{path}) << static_cast<int>(look);
        EXPECT_EQ(lines.Text(),
                  "1266822000 loaded\r\n1266822001 arrived\r\n1266822002 written after the cut, longer than before\r\n")
            << static_cast<int>(look);
        const std::optional<TMemoLines::FollowedCut> cut = lines.TakeFollowedCut();
        ASSERT_TRUE(cut.has_value()) << static_cast<int>(look);
        EXPECT_EQ(cut->name, path);
        EXPECT_EQ(cut->kept, 2u);
        EXPECT_EQ(cut->lost, 0u);
        EXPECT_FALSE(lines.Changed());
    }
}

// A cut after more was shown of the followed file than the copy holds: the
// last lines up to its bound stay (whole lines, the loaded file's and the
// arrived ones), those before them go and are counted, and the new ones follow.
TEST(TMemoLines, AFollowedFileCutKeepsTheLastLinesUpToTheCopysBound) {
    const ScratchFolder folder("tavrolin-follow-cut-bound");
    std::string loaded;
    for (int i = 0; loaded.size() < (std::size_t{6} << 20); ++i)
        loaded += std::to_string(1266822000 + i) + " a loaded line\n";
    const std::string path = folder.Write("app.log", loaded);
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    lines.LoadFromFile(path);
    lines.WaitLoaded([] {});
    lines.SetFollowing(true);
    std::string arrived;
    for (int i = 0; arrived.size() < (std::size_t{4} << 20); ++i)
        arrived += std::to_string(1266900000 + i) + " an arrived line\r\n";
    std::ofstream(path, std::ios::app | std::ios::binary) << arrived;
    for (int i = 0; i < 3; ++i) lines.FollowNow();
    const std::string shown = lines.Text();
    ASSERT_EQ(shown, ToCrLf(loaded) + arrived);
    const std::size_t before = lines.Count();
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    std::ofstream(path, std::ios::app) << "1266999999 after the cut\n";
    lines.FollowNow();
    lines.FollowNow();
    const std::string now = lines.Text();
    const std::string after = "1266999999 after the cut\r\n";
    ASSERT_GT(now.size(), after.size());
    const std::string kept = now.substr(0, now.size() - after.size());
    EXPECT_EQ(now.substr(kept.size()), after);
    // A suffix of what was shown, starting a line, within the bound and not far under it.
    EXPECT_TRUE(shown.ends_with(kept));
    EXPECT_EQ(shown[shown.size() - kept.size() - 1], '\n');
    EXPECT_LE(kept.size(), KeptTail::kBytes);
    EXPECT_GT(kept.size(), KeptTail::kBytes - (std::size_t{128} << 10));
    const std::optional<TMemoLines::FollowedCut> cut = lines.TakeFollowedCut();
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->kept, lines.Count() - 1);
    EXPECT_EQ(cut->kept + cut->lost, before);
}

// A cut to a size between what was loaded and what was followed leaves the
// loaded lines in the file: the arrived ones go (or, followed on, stay from
// the copy, the file then read again from its start); none reads as zeros.
TEST(TMemoLines, ACutBetweenTheLoadedAndTheFollowedSizeIsTold) {
    for (const bool on : {false, true}) {
        const ScratchFolder folder("tavrolin-follow-cut-between");
        const std::string path = folder.Write("app.log", "1 loaded\n");
        TMemo memo(nullptr);
        TMemoLines& lines = memo.Lines();
        lines.LoadFromFile(path);
        lines.SetFollowing(true);
        std::ofstream(path, std::ios::app) << "2 arrived\n3 arrived\n";
        lines.FollowNow();
        ASSERT_EQ(lines.Text(), "1 loaded\r\n2 arrived\r\n3 arrived\r\n");
        lines.SetFollowing(on);
        ASSERT_EQ(truncate(path.c_str(), 14), 0);  // within "3 arrived"
        EXPECT_EQ(lines.CheckFiles(true), std::vector<std::string>{path}) << on;
        EXPECT_TRUE(lines.CheckFiles(true).empty()) << on;
        lines.FollowNow();
        EXPECT_EQ(lines.Text(), on ? "1 loaded\r\n2 arrived\r\n3 arrived\r\n1 loaded\r\n" : "1 loaded\r\n") << on;
        EXPECT_FALSE(lines.Changed()) << on;
    }
}

// A file written over while a batch reads it: the batch's result is not
// taken, whether built in memory or streamed into a file.
TEST(TMemoLines, ABatchOverAFileChangedWhileItReadsReplacesNothing) {
    const ScratchFolder folder("tavrolin-batch-change");
    const std::string path = folder.Path("app.log");
    const std::size_t thresholds[] = {std::size_t{32} << 20, 0};
    for (const std::size_t threshold : thresholds) {
        std::ofstream(path, std::ios::trunc) << "1266822000 a\n1266822001 b\n";
        TMemo memo(nullptr);
        TMemoLines& lines = memo.Lines();
        lines.SetStreamThreshold(threshold);
        lines.LoadFromFile(path);
        const auto rewrite = [&](std::size_t line) {
            if (line != 0) return;
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file << "9";
        };
        EXPECT_THROW(lines.ConvertAll(
                         [](std::string& out, std::string_view line) {
                             out += line;
                             out += '!';
                         },
                         rewrite),
                     EInvalidOperation)
            << threshold;
        // Still the pieces over the file (which the next check cuts), not the result.
        EXPECT_EQ(lines.Text().find('!'), std::string::npos) << threshold;
        EXPECT_FALSE(memo.IsUndoAvailable()) << threshold;
        EXPECT_EQ(lines.CheckFiles(), std::vector<std::string>{path}) << threshold;
        EXPECT_EQ(lines.Text(), "") << threshold;
    }
}

// A rewrite that moves a break where the samples do not look is found only
// when the lines there are read again: the next check tells it, although the
// file's size and time have not moved since the last one.
TEST(TMemoLines, ABreakMovedUnseenIsToldByTheCheckAfterItsLinesAreRead) {
    const ScratchFolder folder("tavrolin-moved-break");
    const std::string path = folder.Path("app.log");
    std::string bytes;
    for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    std::ofstream(path, std::ios::binary) << bytes;
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    lines.LoadFromFile(path);
    lines.WaitLoaded([] {});
    const std::size_t moved = bytes.find('\n', std::size_t{3} << 19);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(moved));
        file << bytes[moved + 1] << '\n';
    }
    EXPECT_TRUE(lines.CheckFiles().empty()) << "the samples see the change";
    (void)lines.Text();  // reads every line
    EXPECT_EQ(lines.CheckFiles(), std::vector<std::string>{path});
    std::string crlf;
    for (const char c : bytes) crlf += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
    const std::string kept = lines.Text();
    EXPECT_LT(kept.size(), moved);
    EXPECT_TRUE(kept.ends_with("\r\n"));
    EXPECT_EQ(kept, crlf.substr(0, kept.size()));
}

// A lone CR ends a line in the list as it does in tavrolin-cli: the same log
// gives the same lines, every stamp converted.
TEST(TMemoLines, ALoneCrEndsALineAsInTheCli) {
    const ScratchFolder folder("tavrolin-lone-cr");
    const std::string path = folder.Write("cr.log", std::string(tavrolin::testing::kLoneCrLog));
    TMemo memo(nullptr);
    TMemoLines& lines = memo.Lines();
    lines.LoadFromFile(path);
    auto rule = std::make_shared<StampConverter>(StampOptions{}, ':');
    lines.ConvertAll([rule](std::string& out, std::string_view line) { rule->AppendLine(out, line); }, nullptr,
                     [rule](std::string_view line) { return rule->ConvertedLength(line); });
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < lines.Count(); ++i) shown.emplace_back(lines.Line(i));
    EXPECT_EQ(shown, tavrolin::testing::kLoneCrLines);
}

}  // namespace
}  // namespace tavrolin::toolkit
