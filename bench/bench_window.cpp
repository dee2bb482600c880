// The list commands of the main window on generated logs: load, batch and
// save through the real handlers, with the dialogs and boxes answered by a
// prompter that shows nothing. Prints each step's time and the peak memory.
//
//   bench_window [LINES... | MIBm... | MIBt... | LINESf... | LINESg... | MIBl... | MIBr... | MIBw... | MIBj... |
//                 MIBz... | MIBx... | MIBi...]
//   default: 1000000 100m 256t 1000000f 1000000g 1024l 1024i
//
// MIBl is a log of that many MiB with LF breaks, read as needed: the first
// screen and the whole index after the load's Enter, a key typed at the
// start, middle and end with its repaint, the batch, its undo, the save and a
// search that finds nothing, side by side with `wc -l`, `tavrolin-cli` (to
// its standard output, and with -o, which syncs and replaces the file all or
// nothing as the save does) and `cat` on the same file, and the peak private memory (anonymous and shared
// pages, not the file's own pages, which the system can drop).
// MIBm is one line of that many MiB: load, the End key with a repaint, two
// typed keys with a repaint each, batch and save. MIBt is a list of that
// many MiB with keys typed at its very start. LINESf is a list of that many
// lines searched from its start: for a needle in its last line but one, as
// the find bar's Enter does it with the repaint, and for one that is not there.
// LINESg is a Chinese log of that many lines in UTF-8 and in GB18030: load,
// Ctrl+End with its repaint, batch and save of each, twice in turn, and the
// ratio of the best of each. MIBr is a log of about that many MiB as users
// have them (stamps of seconds and milliseconds, stack traces, Chinese text)
// in ASCII, Chinese UTF-8 and Chinese GB18030: the first screen and the whole
// index of each, side by side with `wc -l` on the same file.
// MIBi is a roughly sorted log of that many MiB (stamps of milliseconds,
// jittered by up to 3 s, one in twenty records a WARN or an ERROR, some
// continuation lines): the whole index with the timeline's counting and
// without it, in turn, best of three each, side by side (goal <= 1.10 x);
// then keys pressed and a scroll, each with its repaint, with the timeline
// shown (goal <= 16 ms).
// MIBw is that many MiB of realistic log lines appended, 8 MiB at a time, to
// a followed file: the memory the list then holds, beside the index of the
// same file loaded whole (goal: at most that index + 16 MiB).
// MIBx is a log of that many MiB with a text filter from the filter bar's
// Enter to its kept lines drawn, beside a find with no match on the same
// list (goal: at most 1.5 x), the filter's memory (goal: at most 1 bit a
// line + 16 MiB), and a key and a scroll with the filter on (goal: 16 ms).
// MIBy is the same log with the filter added right after the file's Enter,
// while its index is built: the time to the first kept lines drawn, a key
// typed meanwhile, the longest the window went without answering, and the
// run's end beside the index's.
// MIBz is a log of that many MiB in gzip and zstd (bzip2 and xz: 256 MiB at
// most): the first screen and the whole list, beside the format's own tool
// decompressing it to a file.
// MIBj is a roughly sorted log of that many MiB made by time_log (a day of
// records per GiB, some up to 3 s early): go to a time through the go-to bar,
// Enter to the drawn view, at times over the whole list (goal: at most 50 ms
// each), once while the file is still being indexed, beside the whole index,
// `wc -l`, `tavrolin-cli --since` to its first line (its answer checked
// against the bar's), a key typed where the go-to left the cursor, F4 past a
// gap, and F4 and Shift+F4 that find no gap, walking half the list each.

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QScrollBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include "log_lines.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/file_source.h"
#include "tavrolin/widgets/timeline_strip.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/filter_bar.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/text/go_to_input.h"
#include "tavrolin/text/line_time.h"
#include "tavrolin/widgets/prompts.h"
#include "tavrolin/ui/unit1.h"

namespace {

using tavrolin::toolkit::FileDialogRequest;

// Answers every file dialog with the next queued name, the question whether
// to save a changed list first with No (so that the next run loads its own
// file), and every other box with OK.
class AnsweringPrompter final : public tavrolin::toolkit::Prompter {
public:
    int MessageBox(std::string_view, std::string_view, unsigned flags,
                   const tavrolin::toolkit::TAnswerTexts&) override {
        return (flags & 0x0F) == tavrolin::toolkit::MB_YESNOCANCEL ? tavrolin::toolkit::IDNO : tavrolin::toolkit::IDOK;
    }
    std::optional<std::string> OpenFileName(const FileDialogRequest&) override { return next; }
    std::optional<std::string> SaveFileName(const FileDialogRequest&) override { return next; }
    std::string next;
};

// Lines as one text, each followed by CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    text.reserve(lines.size() * 82);
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

// The benchmark's log lines as one CR LF text.
std::string MakeLog(std::size_t count) { return JoinCrLf(tavrolin::bench::MakeLogLines(count)); }

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall-clock and processor time of one step; on a shared machine the
// processor time shows the step's own cost.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Clicks 载入文件 and waits, as the user does, for the whole file to be indexed.
void LoadAll(tavrolin::ui::TForm1& form) {
    form.Button4->click();
    while (form.Memo1->Lines().Loading()) QTest::qWait(5);
}

template <class Step>
Timing Measure(Step step) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    step();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuSeconds() - cpuStart};
}

// Private memory now: anonymous and shared pages, in MiB.
double PrivateMiB() {
    std::ifstream status("/proc/self/status");
    double kib = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("RssAnon:", 0) == 0 || line.rfind("RssShmem:", 0) == 0)
            kib += std::strtod(line.c_str() + 9, nullptr);
    }
    return kib / 1024;
}

// The highest PrivateMiB seen while it lives, sampled every few milliseconds.
class PrivatePeak {
public:
    PrivatePeak()
        : sampler_([this] {
              while (!stop_) {
                  const double now = PrivateMiB();
                  double seen = peak_.load();
                  while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~PrivatePeak() {
        stop_ = true;
        sampler_.join();
    }
    double Peak() const { return peak_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_{0};
    std::thread sampler_;
};

// One key typed into the memo, with the repaint the user waits for.
Timing TypeKey(tavrolin::toolkit::TMemo* memo, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return Measure([&] {
        QTest::keyClick(memo, key, modifiers);
        memo->viewport()->repaint();
    });
}

void Run(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t lines, const std::string& folder) {
    const std::string input = folder + "/in-" + std::to_string(lines) + ".log";
    const std::string output = folder + "/out-" + std::to_string(lines) + ".log";
    {
        const std::string log = MakeLog(lines);
        std::ofstream(input, std::ios::binary).write(log.data(), static_cast<std::streamsize>(log.size()));
    }
    prompter.next = input;
    const Timing load = Measure([&] { LoadAll(form); });
    const Timing batch = Measure([&] { form.Button3->click(); });
    prompter.next = output;
    const Timing save = Measure([&] { form.Button5->click(); });
    // Select All and Copy of the whole list: the window is held for this long.
    const Timing copy = Measure([&] {
        form.Memo1->SelectAll();
        form.Memo1->Copy();
    });
    const double peak = PeakMiB();
    const double fileMiB = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
    std::printf(
        "%8zu lines (%zu in the list after the batch), seconds wall/cpu: load %.2f/%.2f, batch %.2f/%.2f, "
        "save %.2f/%.2f, total %.2f/%.2f; peak memory %.0f MiB\n",
        lines, form.Memo1->Lines().Count(), load.wall, load.cpu, batch.wall, batch.cpu, save.wall, save.cpu,
        load.wall + batch.wall + save.wall, load.cpu + batch.cpu + save.cpu, peak);
    std::printf("         Select All + Copy of the whole list: %.3f/%.3f s (goal well under 0.5)\n", copy.wall,
                copy.cpu);
    // The same conversion by the gawk one-liner of scripts/bench-cli, on the
    // same file, best of three.
    const std::string gawk = "LC_ALL=C gawk -f '" TAVROLIN_BEIJING_AWK "' '" + input + "' > '" + folder + "/gawk.log'";
    Timing best{1e9, 1e9};
    for (int run = 0; run < 3; ++run) {
        int status = 0;
        const Timing t = Measure([&] { status = std::system(gawk.c_str()); });
        if (status != 0) {
            std::printf("         gawk failed (status %d): no comparison\n", status);
            best = {};
            break;
        }
        best.wall = std::min(best.wall, t.wall);
    }
    std::remove((folder + "/gawk.log").c_str());
    const double total = load.wall + batch.wall + save.wall;
    if (best.wall > 0) {
        std::printf(
            "         the same file by gawk: %.2f s; load + batch + save take %.2f times gawk's time "
            "(goal: at most 0.35)\n",
            best.wall, total / best.wall);
    }
    std::printf("         file %.0f MiB, peak memory %.0f MiB, limit 3 x file + 100 = %.0f MiB: %s\n", fileMiB, peak,
                3 * fileMiB + 100, peak <= 3 * fileMiB + 100 ? "within" : "ABOVE");
    std::fflush(stdout);
    std::remove(input.c_str());
    std::remove(output.c_str());
}

void RunLongLine(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                 const std::string& folder) {
    const std::string input = folder + "/line-" + std::to_string(mebibytes) + ".log";
    const std::string output = folder + "/line-out-" + std::to_string(mebibytes) + ".log";
    {
        std::string line = "1266822000 ";
        while (line.size() < mebibytes << 20) line += "log \xE4\xB8\xAD\xE6\x96\x87 \xFF\tpart ";
        std::ofstream(input, std::ios::binary).write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    prompter.next = input;
    const Timing load = Measure([&] { LoadAll(form); });
    memo->setFocus();
    const Timing end = TypeKey(memo, Qt::Key_End);
    // The first key grows the text's buffer, which then has room for more.
    const Timing type = TypeKey(memo, Qt::Key_X);
    const Timing typeAgain = TypeKey(memo, Qt::Key_X);
    const Timing batch = Measure([&] { form.Button3->click(); });
    prompter.next = output;
    const Timing save = Measure([&] { form.Button5->click(); });
    std::printf(
        "%5zu MiB in one line, seconds wall/cpu: load %.2f/%.2f, End %.2f/%.2f, a typed key %.2f/%.2f then %.3f/%.3f, "
        "batch %.2f/%.2f, save %.2f/%.2f; peak memory %.0f MiB\n",
        mebibytes, load.wall, load.cpu, end.wall, end.cpu, type.wall, type.cpu, typeAgain.wall, typeAgain.cpu,
        batch.wall, batch.cpu, save.wall, save.cpu, PeakMiB());
    std::fflush(stdout);
    std::remove(input.c_str());
    std::remove(output.c_str());
}

// A list of log lines just under `mebibytes` MiB, and keys typed at its very
// start: every key changes the first byte of the whole text.
void RunTypingAtTop(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                    const std::string& folder) {
    const std::string input = folder + "/top-" + std::to_string(mebibytes) + ".log";
    const std::size_t limit = std::min(mebibytes << 20, form.Memo1->Lines().Capacity());
    std::size_t lineCount = 0;
    {
        std::string log = MakeLog(100000);
        std::ofstream file(input, std::ios::binary);
        std::size_t written = 0;
        while (written + log.size() <= limit) {
            file.write(log.data(), static_cast<std::streamsize>(log.size()));
            written += log.size();
            lineCount += 100000;
        }
    }
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    prompter.next = input;
    const Timing load = Measure([&] { LoadAll(form); });
    memo->setFocus();
    TypeKey(memo, Qt::Key_Home, Qt::ControlModifier);
    const Timing type = TypeKey(memo, Qt::Key_X);
    const Timing typeAgain = TypeKey(memo, Qt::Key_X);
    const Timing erase = TypeKey(memo, Qt::Key_Backspace);
    std::printf(
        "%5zu MiB of lines (%zu), seconds wall/cpu: load %.2f/%.2f; at the very start, a typed key with its "
        "repaint %.3f/%.3f, another %.3f/%.3f, Backspace %.3f/%.3f (goal: at most 0.050 each); "
        "peak memory %.0f MiB\n",
        limit >> 20, lineCount, load.wall, load.cpu, type.wall, type.cpu, typeAgain.wall, typeAgain.cpu, erase.wall,
        erase.cpu, PeakMiB());
    std::fflush(stdout);
    std::remove(input.c_str());
}

// The find bar on a list of `lines` lines: the first search fills the
// needle in and presses Enter; each later one starts again from the top.
void RunFind(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t lines, const std::string& folder) {
    const std::string input = folder + "/find-" + std::to_string(lines) + ".log";
    {
        std::string log = MakeLog(lines);
        const std::size_t last = log.rfind("\r\n", log.size() - 3) + 2;  // the start of the last line
        log.insert(last, "1266822000 the Needle near the end\r\n");
        std::ofstream(input, std::ios::binary).write(log.data(), static_cast<std::streamsize>(log.size()));
    }
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    prompter.next = input;
    LoadAll(form);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* needle = memo->FindBar()->Needle();
    const auto search = [&](const char* text, bool matchCase) {
        memo->SetCursorPosition(0);
        needle->setText(QString::fromLatin1(text));
        memo->FindBar()->MatchCase()->setChecked(matchCase);
        return Measure([&] {
            QTest::keyClick(needle, Qt::Key_Return);
            while (memo->Finding()) QTest::qWait(1);  // a long search goes on in slices
            memo->viewport()->repaint();
        });
    };
    const Timing anyCase = search("needle near", false);
    const std::size_t foundAt = memo->Selection().first;
    const Timing byCase = search("Needle near", true);
    const Timing missing = search("no such text", false);
    const Timing missingByCase = search("no such text", true);
    QTest::keyClick(needle, Qt::Key_Escape);
    std::printf(
        "%8zu lines (%.0f MiB), seconds wall/cpu of Enter in the find bar with its repaint, goal at most 0.100: "
        "near the end %.3f/%.3f (any case, found in line %zu of %zu), %.3f/%.3f (by case); "
        "not there %.3f/%.3f (any case), %.3f/%.3f (by case)\n",
        lines, static_cast<double>(memo->Text().Size()) / (1 << 20), anyCase.wall, anyCase.cpu,
        memo->Text().PieceOf(foundAt).value() + 1, memo->Lines().Count(), byCase.wall, byCase.cpu, missing.wall,
        missing.cpu, missingByCase.wall, missingByCase.cpu);
    std::fflush(stdout);
    std::remove(input.c_str());
}

// Seconds a shell command takes, or -1 when it fails.
double TimeShell(const std::string& command) {
    int status = 0;
    const Timing t = Measure([&] { status = std::system(command.c_str()); });
    return status == 0 ? t.wall : -1;
}

void RunLargeLog(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                 const std::string& folder) {
    const std::string input = folder + "/large-" + std::to_string(mebibytes) + ".log";
    const std::string output = folder + "/large-out.log";
    const std::string cliOutput = folder + "/large-cli.log";
    {
        std::string block;
        for (const std::string& line : tavrolin::bench::MakeLogLines(100000)) block.append(line).append("\n");
        std::ofstream file(input, std::ios::binary);
        for (std::size_t written = 0; written < mebibytes << 20; written += block.size())
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const double fileMiB = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
    TimeShell("cat '" + input + "' > /dev/null");  // the file's pages in the cache, as for every figure below
    const double cat = TimeShell("cat '" + input + "' > /dev/null");
    const double wc = TimeShell("wc -l '" + input + "' > /dev/null");
    const double cli = TimeShell("'" TAVROLIN_CLI "' < '" + input + "' > '" + cliOutput + "'");
    // The same work with the save's promise: a new file, synced, replacing the old one.
    const double cliSynced = TimeShell("'" TAVROLIN_CLI "' -o '" + cliOutput + ".o' '" + input + "'");
    std::remove((cliOutput + ".o").c_str());

    tavrolin::toolkit::TMemo* memo = form.Memo1;
    tavrolin::toolkit::TMemoLines& lines = memo->Lines();
    const double before = PrivateMiB();
    PrivatePeak peak;
    prompter.next = input;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    form.Button4->click();
    memo->viewport()->repaint();
    const double firstScreen = since();
    while (lines.Loading()) QTest::qWait(5);
    const double indexed = since();

    memo->setFocus();
    const auto typeAt = [&](std::size_t line) {
        memo->SetCursorPosition(memo->Text().PieceStart(tavrolin::toolkit::LineNumber(line)));
        memo->viewport()->repaint();
        return TypeKey(memo, Qt::Key_X);
    };
    const std::size_t count = lines.Count();
    const Timing keyStart = typeAt(0), keyMiddle = typeAt(count / 2), keyEnd = typeAt(count - 1);
    for (int i = 0; i < 3; ++i) memo->Undo();
    const Timing batch = Measure([&] { form.Button3->click(); });
    const Timing undo = TypeKey(memo, Qt::Key_Z, Qt::ControlModifier);
    TypeKey(memo, Qt::Key_Y, Qt::ControlModifier);
    prompter.next = output;
    const Timing save = Measure([&] { form.Button5->click(); });
    const double peakMiB = peak.Peak() - before;

    QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
    memo->SetCursorPosition(0);
    memo->FindBar()->Needle()->setText(QStringLiteral("no such text"));
    const Timing find = Measure([&] {
        QTest::keyClick(memo->FindBar()->Needle(), Qt::Key_Return);
        while (memo->Finding()) QTest::qWait(1);  // a long search goes on in slices
        memo->viewport()->repaint();
    });
    // The same search again: a scroll while it runs, with its repaint, and Escape.
    QTest::keyClick(memo->FindBar()->Needle(), Qt::Key_Return);
    QTest::qWait(20);
    const bool stillFinding = memo->Finding();
    const Timing scroll = Measure([&] {
        QTest::qWait(0);  // the slice under way ends first, as for any event
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->value() + 40);
        memo->viewport()->repaint();
    });
    const Timing cancel = Measure([&] { QTest::keyClick(memo->FindBar()->Needle(), Qt::Key_Escape); });
    const bool same = std::system(("sed 's/$/\\r/' '" + cliOutput + "' | cmp -s - '" + output + "'").c_str()) == 0;

    const double loadBatchSave = indexed + batch.wall + save.wall;
    std::printf("%5.0f MiB log, %zu lines, LF breaks; seconds (goal in brackets)\n", fileMiB, count);
    std::printf("         first screen after the load's Enter   %7.3f  (<= 0.3)\n", firstScreen);
    std::printf("         whole index                            %7.2f  wc -l %.2f: %.2f x (<= 1.5)\n", indexed, wc,
                wc > 0 ? indexed / wc : 0);
    std::printf("         batch                                  %7.2f  tavrolin-cli %.2f, cat %.2f\n", batch.wall, cli,
                cat);
    std::printf("         save                                   %7.2f  synced as tavrolin-cli -o: %.2f\n", save.wall,
                cliSynced);
    std::printf(
        "         load + batch + save                    %7.2f  %.2f x tavrolin-cli -o (<= 3), %.2f x its "
        "standard output\n",
        loadBatchSave, cliSynced > 0 ? loadBatchSave / cliSynced : 0, cli > 0 ? loadBatchSave / cli : 0);
    std::printf("         key typed at start/middle/end + repaint %.3f / %.3f / %.3f  (<= 0.016)\n", keyStart.wall,
                keyMiddle.wall, keyEnd.wall);
    std::printf("         undo of the batch                      %7.3f  (<= 0.050)\n", undo.wall);
    std::printf("         find with no match                     %7.2f  (<= 1.5)\n", find.wall);
    std::printf(
        "         while it runs%s: a scroll with its repaint %.3f (<= 0.050), Escape to cancelled %.3f "
        "(<= 0.100)\n",
        stillFinding ? "" : " (it had ended)", scroll.wall, cancel.wall);
    std::printf("         peak private memory added           %7.0f MiB  (<= 100 + 2%% of the file = %.0f)\n", peakMiB,
                100 + 0.02 * fileMiB);
    std::printf("         saved file %s tavrolin-cli's output (its LF breaks as CR LF)\n",
                same ? "equals" : "DIFFERS FROM");
    std::fflush(stdout);
    form.Button6->click();
    std::remove(input.c_str());
    std::remove(output.c_str());
    std::remove(cliOutput.c_str());
}

// The list commands a reader of a log uses, on one file.
struct ListTimes {
    Timing load, end, batch, save;
    double Total() const { return load.wall + end.wall + batch.wall + save.wall; }
};

ListTimes TimeList(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, const std::string& input,
                   const std::string& output) {
    ListTimes times;
    prompter.next = input;
    times.load = Measure([&] { LoadAll(form); });
    form.Memo1->setFocus();
    times.end = TypeKey(form.Memo1, Qt::Key_End, Qt::ControlModifier);
    times.batch = Measure([&] { form.Button3->click(); });
    prompter.next = output;
    times.save = Measure([&] { form.Button5->click(); });
    return times;
}

// A Chinese log of `lines` lines in UTF-8 and in GB18030, side by side.
void RunEncodings(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t lines,
                  const std::string& folder) {
    const std::string utf8Input = folder + "/zh-utf8-" + std::to_string(lines) + ".log";
    const std::string gbInput = folder + "/zh-gb18030-" + std::to_string(lines) + ".log";
    const std::string output = folder + "/zh-out.log";
    {
        const std::string utf8 = JoinCrLf(tavrolin::bench::MakeChineseLogLines(lines));
        std::string gb;
        tavrolin::toolkit::AppendGb18030(gb, QString::fromStdString(utf8));
        std::ofstream(utf8Input, std::ios::binary).write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
        std::ofstream(gbInput, std::ios::binary).write(gb.data(), static_cast<std::streamsize>(gb.size()));
    }
    std::printf("%8zu Chinese log lines, seconds wall/cpu: load, Ctrl+End with its repaint, batch, save; total\n",
                lines);
    // Twice each, taking turns, the best of each: the first run in a process
    // also pays for memory the system hands out for the first time.
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 2; ++i) {
            const std::string& input = i == 0 ? utf8Input : gbInput;
            const ListTimes t = TimeList(form, prompter, input, output);
            const std::string_view found = tavrolin::toolkit::EncodingName(form.Memo1->Encoding());
            std::printf("         %-7.*s %3.0f MiB: %.2f/%.2f, %.3f/%.3f, %.2f/%.2f, %.2f/%.2f; %.2f\n",
                        static_cast<int>(found.size()), found.data(),
                        static_cast<double>(std::filesystem::file_size(input)) / (1 << 20), t.load.wall, t.load.cpu,
                        t.end.wall, t.end.cpu, t.batch.wall, t.batch.cpu, t.save.wall, t.save.cpu, t.Total());
            best[i] = std::min(best[i], t.Total());
        }
    }
    std::remove(utf8Input.c_str());
    std::remove(gbInput.c_str());
    std::printf("         best of each: GB18030 takes %.2f times the UTF-8 log's time (goal: at most 1.20)\n",
                best[1] / best[0]);
    std::fflush(stdout);
    std::remove(output.c_str());
}

}  // namespace

// One variant of the realistic log: the best of two loads, first screen and whole index.
void IndexRealistic(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, const std::string& input,
                    const char* what) {
    TimeShell("cat '" + input + "' > /dev/null");  // its pages in the cache
    double wc = 1e9, firstScreen = 1e9, indexed = 1e9;
    for (int round = 0; round < 2; ++round) {
        wc = std::min(wc, TimeShell("wc -l '" + input + "' > /dev/null"));
        tavrolin::toolkit::TMemoLines& lines = form.Memo1->Lines();
        prompter.next = input;
        const auto start = std::chrono::steady_clock::now();
        const auto since = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        form.Button4->click();
        form.Memo1->viewport()->repaint();
        firstScreen = std::min(firstScreen, since());
        while (lines.Loading()) QTest::qWait(2);
        indexed = std::min(indexed, since());
        if (round == 0) form.Button6->click();
    }
    const std::string_view found = tavrolin::toolkit::EncodingName(form.Memo1->Encoding());
    std::printf(
        "         %-16s %6.0f MiB: first screen %.3f (<= 0.3), whole index %.2f, wc -l %.2f: %.2f x wc -l"
        " (shown as %.*s)\n",
        what, static_cast<double>(std::filesystem::file_size(input)) / (1 << 20), firstScreen, indexed, wc,
        wc > 0 ? indexed / wc : 0, static_cast<int>(found.size()), found.data());
    form.Button6->click();
    std::fflush(stdout);
}

// The realistic log of about `mebibytes` MiB in ASCII, Chinese UTF-8 and
// Chinese GB18030 (goals: 2 x wc -l for UTF-8, 3 x for GB18030).
void RunRealistic(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                  const std::string& folder) {
    const auto write = [&](const std::string& name, const std::string& block) {
        const std::string path = folder + "/" + name;
        std::ofstream file(path, std::ios::binary);
        for (std::size_t written = 0; written < mebibytes << 20; written += block.size())
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
        return path;
    };
    std::string ascii, utf8, gb;
    for (const std::string& line : tavrolin::bench::MakeLogLines(100000)) ascii.append(line).append("\n");
    for (const std::string& line : tavrolin::bench::MakeRealisticLogLines(100000)) utf8.append(line).append("\n");
    tavrolin::toolkit::AppendGb18030(gb, QString::fromStdString(utf8));
    std::printf("%5zu MiB realistic logs, LF breaks, %.0f bytes a line (UTF-8); best of two, seconds\n", mebibytes,
                static_cast<double>(utf8.size()) / 100000);
    const char* const names[] = {"ASCII", "Chinese UTF-8", "Chinese GB18030"};
    const std::string* const blocks[] = {&ascii, &utf8, &gb};
    for (int i = 0; i < 3; ++i) {
        const std::string path = write("realistic-" + std::to_string(i) + ".log", *blocks[i]);
        IndexRealistic(form, prompter, path, names[i]);
        std::remove(path.c_str());
    }
}

void RunFollow(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
               const std::string& folder) {
    const std::string path = folder + "/followed.log";
    std::ofstream(path, std::ios::binary) << "1266822000 loaded\n";
    std::string block;
    for (const std::string& line : tavrolin::bench::MakeRealisticLogLines(100000)) block.append(line).append("\n");
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    tavrolin::toolkit::TMemoLines& lines = memo->Lines();
    prompter.next = path;
    LoadAll(form);
    lines.SetFollowing(true);
    const double privateBefore = PrivateMiB();
    const std::size_t heldBefore = memo->Text().MemoryBytes();
    const auto start = std::chrono::steady_clock::now();
    std::size_t appended = 0;
    {
        std::ofstream file(path, std::ios::binary | std::ios::app);
        while (appended < mebibytes << 20) {
            for (std::size_t burst = 0; burst < (std::size_t{8} << 20); burst += block.size()) {
                file.write(block.data(), static_cast<std::streamsize>(block.size()));
                appended += block.size();
            }
            file.flush();
            lines.FollowNow();
        }
    }
    for (std::size_t count = 0; count != lines.Count();) {  // what the last ticks left
        count = lines.Count();
        lines.FollowNow();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double held = static_cast<double>(memo->Text().MemoryBytes() - heldBefore) / (1 << 20);
    const double added = PrivateMiB() - privateBefore;
    const std::size_t followedLines = lines.Count();
    lines.SetFollowing(false);
    LoadAll(form);  // the same file loaded whole: its index
    const double index = static_cast<double>(memo->Text().MemoryBytes()) / (1 << 20);
    std::printf(
        "%5zu MiB appended to a followed file (%zu lines) in %.1f s: the list holds %.1f MiB for them, private "
        "memory +%.1f MiB; the index of the file loaded whole %.1f MiB: goal <= %.1f MiB (index + 16)\n",
        appended >> 20, followedLines, seconds, held, added, index, index + 16);
    form.Button6->click();
    std::remove(path.c_str());
    std::fflush(stdout);
}

// Median, lowest and highest of `seconds`.
struct Spread {
    double median = 0, low = 0, high = 0;
};
Spread SpreadOf(std::vector<double> seconds) {
    if (seconds.empty()) return {};
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.front(), seconds.back()};
}

void RunGoTo(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
             const std::string& folder) {
    using tavrolin::toolkit::LineNumber;
    using tavrolin::toolkit::LineTime;
    const std::string input = folder + "/goto-" + std::to_string(mebibytes) + ".log";
    if (std::system(("'" TAVROLIN_TIME_LOG "' log " + std::to_string(mebibytes << 20) + " '" + input + "'").c_str()) !=
        0)
        return;
    const double fileMiB = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
    TimeShell("cat '" + input + "' > /dev/null");  // the file's pages in the cache, as for every figure below
    const double wc = TimeShell("wc -l '" + input + "' > /dev/null");
    const double cat = TimeShell("cat '" + input + "' > /dev/null");

    tavrolin::toolkit::TMemo* memo = form.Memo1;
    tavrolin::toolkit::TMemoLines& lines = memo->Lines();
    tavrolin::toolkit::TMemoGoToBar* bar = memo->GoToBar();
    const auto goTo = [&](const std::string& where) {
        return Measure([&] {
            bar->Where()->setText(QString::fromStdString(where));
            QTest::keyClick(bar->Where(), Qt::Key_Return);
            while (memo->Walking()) QTest::qWait(1);  // a walk in slices, should one be needed
            memo->viewport()->repaint();
        });
    };
    const auto firstTime = [&](std::size_t from) {
        for (std::size_t line = from; line < lines.Count(); ++line)
            if (const auto time = LineTime(lines.Line(line))) return time->seconds;
        return std::int64_t{0};
    };
    prompter.next = input;
    const auto start = std::chrono::steady_clock::now();
    form.Button4->click();
    memo->viewport()->repaint();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_G, Qt::ControlModifier);
    // While the index grows: a time a minute into the lines indexed so far.
    while (lines.Loading() && lines.Count() < 100000) QTest::qWait(1);
    const bool stillIndexing = lines.Loading();
    const std::int64_t early = firstTime(0) + 60;
    const Timing whileIndexing = goTo("@" + std::to_string(early));
    const std::size_t earlyLine = memo->Text().PieceOf(memo->CursorPosition()).value();
    while (lines.Loading()) QTest::qWait(5);
    const double indexed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t count = lines.Count();

    // Times over the whole list, one before its first record and one after its last.
    const std::int64_t first = firstTime(0);
    std::int64_t last = first;
    for (std::size_t line = count; line-- > 0;) {
        if (const auto time = LineTime(lines.Line(line))) {
            last = time->seconds;
            break;
        }
    }
    std::vector<double> seconds;
    std::vector<std::pair<std::int64_t, std::string>> answers;  // a time and the line gone to
    for (int i = 0; i <= 20; ++i) {
        const std::int64_t target = first - 3600 + (last - first + 7200) * i / 20;
        seconds.push_back(goTo("@" + std::to_string(target)).wall);
        const std::size_t at = memo->CursorPosition();
        answers.emplace_back(target, at < memo->Text().Size()
                                         ? std::string(lines.Line(memo->Text().PieceOf(at).value()))
                                         : std::string());
    }
    // In Beijing time as a user types it.
    const std::int64_t middle = first + (last - first) / 2;
    char typed[32];
    const std::time_t beijing = static_cast<std::time_t>(middle + 8 * 3600);
    std::strftime(typed, sizeof typed, "%Y-%m-%d %H:%M:%S", std::gmtime(&beijing));
    const Timing typedTime = goTo(typed);
    const Spread spread = SpreadOf(seconds);

    // tavrolin-cli's --since to its first line, on three of the times, and whether it starts where the bar went.
    double cliSince = 0;
    int agree = 0, asked = 0;
    for (const std::size_t i : {std::size_t{5}, std::size_t{10}, std::size_t{15}}) {
        const std::string out = folder + "/since.txt";
        const double t = TimeShell("'" TAVROLIN_CLI "' --raw --since=@" + std::to_string(answers[i].first) + " '" +
                                   input + "' | head -n 1 > '" + out + "'");
        cliSince = std::max(cliSince, t);
        std::ifstream in(out);
        std::string line;
        std::getline(in, line);
        ++asked;
        agree += line == answers[i].second ? 1 : 0;
        std::remove(out.c_str());
    }
    memo->setFocus();
    const Timing key = TypeKey(memo, Qt::Key_X);
    memo->Undo();
    bar->Gap()->setText(QStringLiteral("2s"));
    const Timing gap = Measure([&] {
        QTest::keyClick(memo, Qt::Key_F4);
        while (memo->Walking()) QTest::qWait(1);
        memo->viewport()->repaint();
    });

    // No gap of a day: each way walks to an end, a slice at a time.
    const auto wholeWalk = [&](Qt::KeyboardModifiers modifiers) {
        memo->SetCursorPosition(memo->Text().PieceStart(LineNumber(count / 2)));
        bar->Gap()->setText(QStringLiteral("1d"));
        return Measure([&] {
            QTest::keyClick(memo, Qt::Key_F4, modifiers);
            while (memo->Walking()) QTest::qWait(0);
        });
    };
    const Timing noGapOn = wholeWalk(Qt::NoModifier), noGapBack = wholeWalk(Qt::ShiftModifier);
    const double halfMiB = fileMiB / 2;

    std::printf("%5.0f MiB roughly sorted log, %zu lines, %s to %s; seconds (goal in brackets)\n", fileMiB, count,
                tavrolin::toolkit::BeijingTimeText({first, 0}).c_str(),
                tavrolin::toolkit::BeijingTimeText({last, 0}).c_str());
    std::printf("         whole index                            %7.2f  wc -l %.2f: %.2f x\n", indexed, wc,
                wc > 0 ? indexed / wc : 0);
    std::printf("         go to a time, Enter to the drawn view  %7.4f  median of 21, %.4f to %.4f (<= 0.050)\n",
                spread.median, spread.low, spread.high);
    std::printf("         the same, typed in Beijing time        %7.4f  (<= 0.050)\n", typedTime.wall);
    std::printf("         while indexing%s                   %7.4f  to line %zu\n",
                stillIndexing ? "" : " (it had ended)", whileIndexing.wall, earlyLine + 1);
    std::printf("         tavrolin-cli --since to its first line %7.4f  (slowest of 3); the same record: %d of %d\n",
                cliSince, agree, asked);
    std::printf("         key typed there + repaint              %7.4f  (<= 0.016)\n", key.wall);
    std::printf("         F4 past a gap of 2s                    %7.4f\n", gap.wall);
    std::printf("         F4 / Shift+F4, no gap of 1d: half the list %6.2f / %.2f  (%.0f / %.0f MiB/s, cat %.2f)\n",
                noGapOn.wall, noGapBack.wall, halfMiB / std::max(noGapOn.wall, 1e-9),
                halfMiB / std::max(noGapBack.wall, 1e-9), cat / 2);
    std::fflush(stdout);
    QTest::keyClick(bar->Where(), Qt::Key_Escape);
    form.Button6->click();
    std::remove(input.c_str());
}

// A log of `mebibytes` MiB in gzip and zstd, and of at most 256 MiB in bzip2
// and xz (slow to make): the first screen after the load's Enter and the
// whole list, side by side with the format's own tool decompressing to a file
// in the same folder (the list's temporary file goes to $TMPDIR: the folder).
void RunCompressed(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                   const std::string& folder) {
    setenv("TMPDIR", folder.c_str(), 1);
    const std::string plain = folder + "/compressed-" + std::to_string(mebibytes) + ".log";
    struct Format {
        const char* suffix;
        const char* compress;
        const char* decompress;
        std::size_t mebibytes;
    } const formats[] = {
        {"gz", "gzip -c", "gzip -dc", mebibytes},
        {"zst", "zstd -q -c", "zstd -q -dc", mebibytes},
        {"bz2", "bzip2 -1 -c", "bzip2 -dc", std::min<std::size_t>(mebibytes, 256)},
        {"xz", "xz -1 -T3 -c", "xz -dc", std::min<std::size_t>(mebibytes, 256)},
    };
    // Lines as a service writes them, with ids and timings that compress as
    // real ones do (about ten to one in gzip, not the padded lines' fifty).
    std::string block;
    {
        std::mt19937 random(35);
        const char* const levels[] = {"INFO", "INFO", "INFO", "DEBUG", "WARN", "ERROR"};
        const char* const paths[] = {"/api/v2/orders/", "/api/v2/users/", "/static/app.js?v=", "/health?probe="};
        char line[160];
        for (int i = 0; i < 100000; ++i) {
            const int length =
                std::snprintf(line, sizeof line, "%u %s [worker-%02u] GET %s%u %u took=%ums user=%u trace=%08x%08x\n",
                              1700000000U + static_cast<unsigned>(i) / 20, levels[random() % 6],
                              static_cast<unsigned>(random() % 32), paths[random() % 4],
                              static_cast<unsigned>(random() % 100000), i % 50 == 0 ? 500U : 200U,
                              static_cast<unsigned>(random() % 400), static_cast<unsigned>(random() % 60000),
                              static_cast<unsigned>(random()), static_cast<unsigned>(random()));
            block.append(line, static_cast<std::size_t>(length));
        }
    }
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    tavrolin::toolkit::TMemoLines& lines = memo->Lines();
    std::printf("compressed logs, LF breaks; seconds (goal in brackets)\n");
    for (const Format& format : formats) {
        {
            std::ofstream file(plain, std::ios::binary | std::ios::trunc);
            for (std::size_t written = 0; written < format.mebibytes << 20; written += block.size())
                file.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        const std::string input = plain + "." + format.suffix;
        const std::string unpacked = folder + "/compressed-tool.out";
        if (TimeShell(std::string(format.compress) + " '" + plain + "' > '" + input + "'") < 0) {
            std::printf("  %-4s (%s not found)\n", format.suffix, format.compress);
            continue;
        }
        const double plainMiB = static_cast<double>(std::filesystem::file_size(plain)) / (1 << 20);
        std::remove(plain.c_str());
        const double inputMiB = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
        TimeShell("cat '" + input + "' > /dev/null");  // the compressed file's pages in the cache
        const double tool = TimeShell(std::string(format.decompress) + " '" + input + "' > '" + unpacked + "'");
        const double wc = TimeShell("wc -l < '" + unpacked + "' > '" + unpacked + ".count'");
        std::size_t toolLines = 0;
        std::ifstream(unpacked + ".count") >> toolLines;
        std::remove(unpacked.c_str());
        std::remove((unpacked + ".count").c_str());

        prompter.next = input;
        const auto start = std::chrono::steady_clock::now();
        const auto since = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        form.Button4->click();
        memo->viewport()->repaint();
        const double firstScreen = since();
        const std::size_t firstLines = lines.Count();
        while (lines.Loading()) QTest::qWait(5);
        const double whole = since();
        std::printf("  %-4s %6.0f MiB of %.0f MiB, %zu lines%s\n", format.suffix, inputMiB, plainMiB, lines.Count(),
                    lines.Count() == toolLines ? "" : " (NOT the tool's count)");
        std::printf("       first screen after the load's Enter     %7.3f  (<= 0.5), %zu lines in it\n", firstScreen,
                    firstLines);
        std::printf(
            "       whole list                              %7.2f  %s to a file %.2f: %.2f x (<= 1.2); "
            "wc -l after it %.2f\n",
            whole, format.decompress, tool, tool > 0 ? whole / tool : 0, wc);
        std::fflush(stdout);
        form.Button6->click();
        std::remove(input.c_str());
    }
    unsetenv("TMPDIR");
}

// A text filter over a large log against a find with no match on the same list.
void RunFilter(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
               const std::string& folder) {
    const std::string input = folder + "/filter-" + std::to_string(mebibytes) + ".log";
    {
        std::string block;
        for (const std::string& line : tavrolin::bench::MakeLogLines(100000)) block.append(line).append("\n");
        std::ofstream file(input, std::ios::binary);
        for (std::size_t written = 0; written < mebibytes << 20; written += block.size())
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const double fileMiB = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
    TimeShell("cat '" + input + "' > /dev/null");  // the file's pages in the cache
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    prompter.next = input;
    LoadAll(form);
    const std::size_t count = memo->Lines().Count();

    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
    memo->SetCursorPosition(0);
    memo->FindBar()->Needle()->setText(QStringLiteral("no such text"));
    const Timing find = Measure([&] {
        QTest::keyClick(memo->FindBar()->Needle(), Qt::Key_Return);
        while (memo->Finding()) QTest::qWait(1);
        memo->viewport()->repaint();
    });
    QTest::keyClick(memo->FindBar()->Needle(), Qt::Key_Escape);

    const double before = PrivateMiB();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    tavrolin::toolkit::TMemoFilterBar* bar = memo->FilterBar();
    bar->Needle()->setText(QStringLiteral("ERROR"));
    const Timing filter = Measure([&] {
        QTest::keyClick(bar->Needle(), Qt::Key_Return);
        while (memo->FilterRunning()) QTest::qWait(1);
        memo->viewport()->repaint();
    });
    const double heldMiB = PrivateMiB() - before;
    const double keptMiB = static_cast<double>(memo->FilterMemoryBytes()) / (1 << 20);
    const double goalMiB = static_cast<double>(count) / 8 / (1 << 20) + 16;

    memo->setFocus();
    memo->SetCursorPosition(memo->ShownText().PieceStart(tavrolin::toolkit::LineNumber(memo->ShownLineCount() / 2)));
    memo->viewport()->repaint();
    Timing key, down, scroll;
    for (int i = 0; i < 5; ++i) {  // the slowest of a few
        const Timing k = TypeKey(memo, Qt::Key_X), d = TypeKey(memo, Qt::Key_PageDown);
        const Timing s = Measure([&] {
            memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->value() + 40);
            memo->viewport()->repaint();
        });
        key.wall = std::max(key.wall, k.wall);
        down.wall = std::max(down.wall, d.wall);
        scroll.wall = std::max(scroll.wall, s.wall);
    }
    const std::size_t shown = memo->ShownLineCount();
    const Timing remove = Measure([&] {
        memo->RemoveFilters();
        memo->viewport()->repaint();
    });

    std::printf("%5.0f MiB log, %zu lines; a text filter keeping %zu lines; seconds (goal in brackets)\n", fileMiB,
                count, shown);
    std::printf("         filter, Enter to kept lines drawn      %7.2f  find with no match %.2f: %.2f x (<= 1.5)\n",
                filter.wall, find.wall, find.wall > 0 ? filter.wall / find.wall : 0);
    std::printf("         filter's memory: kept lines %.1f MiB, private memory added %.1f MiB  (<= %.1f)\n", keptMiB,
                heldMiB, goalMiB);
    std::printf(
        "         with the filter on: key typed (refused) / Page Down / scroll, each + repaint "
        "%.3f / %.3f / %.3f  (<= 0.016)\n",
        key.wall, down.wall, scroll.wall);
    std::printf("         filters removed, back to the whole list drawn %.3f\n", remove.wall);
    std::fflush(stdout);
    form.Button6->click();
    std::remove(input.c_str());
}

// A text filter added as soon as a large log opens, while it is indexed.
void RunFilterWhileIndexing(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                            const std::string& folder) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    const std::string input = folder + "/filter-live-" + std::to_string(mebibytes) + ".log";
    {
        std::string block;
        for (const std::string& line : tavrolin::bench::MakeLogLines(100000)) block.append(line).append("\n");
        std::ofstream file(input, std::ios::binary);
        for (std::size_t written = 0; written < mebibytes << 20; written += block.size())
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const double fileMiB = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
    TimeShell("cat '" + input + "' > /dev/null");  // the file's pages in the cache
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    prompter.next = input;
    const Clock::time_point opened = Clock::now();
    form.Button4->click();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    tavrolin::toolkit::TMemoFilterBar* bar = memo->FilterBar();
    bar->Needle()->setText(QStringLiteral("ERROR"));
    const Clock::time_point entered = Clock::now();
    QTest::keyClick(bar->Needle(), Qt::Key_Return);
    const double enterReturned = since(entered);
    // The longest gap between two turns of the event loop: how long a key
    // typed at the worst moment waits.
    double longest = 0;
    Clock::time_point last = Clock::now();
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, since(last));
        last = Clock::now();
    });
    probe.start();
    while (!(memo->Filtered() && memo->ShownLineCount() > 1)) QTest::qWait(1);
    memo->viewport()->repaint();
    const double firstDrawn = since(entered);
    const bool indexingAtFirst = memo->Lines().Loading();
    memo->setFocus();
    const Timing key = TypeKey(memo, Qt::Key_PageDown);
    const bool keyWhileRunning = memo->FilterRunning();
    while (memo->Lines().Loading()) QTest::qWait(1);
    const double indexed = since(opened);
    while (memo->FilterRunning()) QTest::qWait(1);
    memo->viewport()->repaint();
    const double filtered = since(opened);
    probe.stop();
    const std::size_t count = memo->Lines().Count();
    const double keptMiB = static_cast<double>(memo->FilterMemoryBytes()) / (1 << 20);
    const double goalMiB = static_cast<double>(count) / 8 / (1 << 20) + 16;
    std::printf("%5.0f MiB log, %zu lines; a text filter added while indexing keeps %zu lines; seconds\n", fileMiB,
                count, memo->ShownLineCount());
    std::printf("         filter's Enter returned %.3f; first kept lines drawn %.3f (index %s)\n", enterReturned,
                firstDrawn, indexingAtFirst ? "still built" : "already whole");
    std::printf("         Page Down typed meanwhile + repaint %.3f (%s); longest the window did not answer %.3f\n",
                key.wall, keyWhileRunning ? "run going on" : "run ended", longest);
    std::printf("         index whole %.2f, filter's run ended %.2f after the open\n", indexed, filtered);
    std::printf("         filter's memory: kept lines %.1f MiB  (<= %.1f)\n", keptMiB, goalMiB);
    std::fflush(stdout);
    memo->RemoveFilters();
    form.Button6->click();
    std::remove(input.c_str());
}

// Writes about `mebibytes` MiB of a roughly sorted log to `path`.
void WriteTimeLog(const std::string& path, std::size_t mebibytes) {
    static const char* const kTexts[] = {
        " INFO  request served path=/api/orders id=",
        " INFO  cache refreshed entries=",
        " DEBUG pool size=",
        " INFO  user signed in session=",
        " WARN  slow response took_ms=",
        " ERROR upstream refused connection attempt=",
        " INFO  job finished rows=",
        " [INFO] scheduler tick n=",
    };
    std::mt19937_64 random(35);
    std::ofstream file(path, std::ios::binary);
    std::string block;
    std::int64_t millis = std::int64_t{1767225600} * 1000;  // 2026-01-01 08:00 Beijing time
    for (std::size_t written = 0; written < mebibytes << 20;) {
        block.clear();
        while (block.size() < (std::size_t{4} << 20)) {
            millis += static_cast<std::int64_t>(random() % 9);
            const std::int64_t jitter = random() % 16 == 0 ? static_cast<std::int64_t>(random() % 3000) : 0;
            const std::uint64_t pick = random() % 20;
            static constexpr std::size_t kOthers[] = {0, 1, 2, 3, 6, 7};
            const char* text = pick == 0 ? kTexts[4] : pick == 1 ? kTexts[5] : kTexts[kOthers[random() % 6]];
            block += std::to_string(millis - jitter);
            block += text;
            block += std::to_string(random() % 100000);
            block += '\n';
            if (random() % 25 == 0) block += "    at com.example.Service.handle(Service.java:42)\n";
        }
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        written += block.size();
    }
}

void RunTimeline(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                 const std::string& folder) {
    const std::string input = folder + "/time-" + std::to_string(mebibytes) + ".log";
    WriteTimeLog(input, mebibytes);
    const double fileMiB = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
    TimeShell("cat '" + input + "' > /dev/null");  // its pages in the cache
    tavrolin::toolkit::TMemo* memo = form.Memo1;
    const auto indexOnce = [&](bool counting) {
        tavrolin::toolkit::FileSource::SetCountingTimelines(counting);
        prompter.next = input;
        const Timing t = Measure([&] { LoadAll(form); });
        form.Button6->click();
        return t;
    };
    Timing with{1e9, 1e9}, without{1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        const Timing a = indexOnce(false), b = indexOnce(true);
        without = {std::min(without.wall, a.wall), std::min(without.cpu, a.cpu)};
        with = {std::min(with.wall, b.wall), std::min(with.cpu, b.cpu)};
    }
    tavrolin::toolkit::FileSource::SetCountingTimelines(true);
    const double wc = TimeShell("wc -l '" + input + "' > /dev/null");
    std::printf("%5.0f MiB roughly sorted log; best of three, seconds (goal in brackets)\n", fileMiB);
    std::printf(
        "         whole index with the timeline's counting %7.2f  without %.2f: %.3f x (<= 1.10)"
        "  processor %.2f / %.2f; wc -l %.2f\n",
        with.wall, without.wall, without.wall > 0 ? with.wall / without.wall : 0, with.cpu, without.cpu, wc);

    prompter.next = input;
    LoadAll(form);
    memo->ShowTimeline(true);
    tavrolin::toolkit::TTimelineStrip* strip = memo->TimelineStrip();
    QApplication::processEvents();
    const auto repaintAll = [&] {
        memo->viewport()->repaint();
        strip->repaint();
    };
    memo->setFocus();
    double worst = 0;
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        const Timing t = Measure([&] {
            QTest::keyClick(memo, k, modifiers);
            repaintAll();
        });
        worst = std::max(worst, t.wall);
        return t.wall * 1000;
    };
    const double pageDown = key(Qt::Key_PageDown, Qt::NoModifier);
    const double down = key(Qt::Key_Down, Qt::NoModifier);
    const double end = key(Qt::Key_End, Qt::ControlModifier);
    const double pageUp = key(Qt::Key_PageUp, Qt::NoModifier);
    const double home = key(Qt::Key_Home, Qt::ControlModifier);
    const double typed = key(Qt::Key_X, Qt::NoModifier);
    const Timing scroll = Measure([&] {
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum() / 2);
        repaintAll();
    });
    worst = std::max(worst, scroll.wall);
    memo->Undo();
    std::printf(
        "         with the timeline shown, ms: PageDown %.2f, Down %.2f, Ctrl+End %.2f, PageUp %.2f, "
        "Ctrl+Home %.2f, a key typed %.2f, a scroll to the middle %.2f: worst %.2f (<= 16)\n",
        pageDown, down, end, pageUp, home, typed, scroll.wall * 1000, worst * 1000);
    std::printf("         the strip: %zu intervals of %lld s, the counts' memory %zu bytes\n",
                strip->Shown().bins.size(), static_cast<long long>(strip->Shown().step),
                memo->Lines().Timeline() ? memo->Lines().Timeline()->counts.MemoryBytes() : std::size_t{0});
    memo->ShowTimeline(false);
    form.Button6->click();
    std::remove(input.c_str());
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> runs(argv + 1, argv + argc);
    if (runs.empty()) runs = {"1000000", "100m", "256t", "1000000f", "1000000g", "1024l", "1024i"};

    int qtArgc = 1;
    tavrolin::toolkit::TApplication application(qtArgc, argv, "Bench_window");
    tavrolin::SetRegionalSettings(tavrolin::IsoRegionalSettings());
    AnsweringPrompter prompter;
    tavrolin::toolkit::SetPrompter(&prompter);

    char folderTemplate[] = "/tmp/tavrolin-bench-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (folder == nullptr) return 1;
    {
        tavrolin::ui::TForm1 form;
        form.show();
        QApplication::processEvents();
        for (const std::string& run : runs) {
            const std::size_t size = std::strtoull(run.c_str(), nullptr, 10);
            if (run.back() == 'm') {
                RunLongLine(form, prompter, size, folder);
            } else if (run.back() == 'f') {
                RunFind(form, prompter, size, folder);
            } else if (run.back() == 'g') {
                RunEncodings(form, prompter, size, folder);
            } else if (run.back() == 'i') {
                RunTimeline(form, prompter, size, folder);
            } else if (run.back() == 'w') {
                RunFollow(form, prompter, size, folder);
            } else if (run.back() == 'r') {
                RunRealistic(form, prompter, size, folder);
            } else if (run.back() == 'l') {
                RunLargeLog(form, prompter, size, folder);
            } else if (run.back() == 'x') {
                RunFilter(form, prompter, size, folder);
            } else if (run.back() == 'y') {
                RunFilterWhileIndexing(form, prompter, size, folder);
            } else if (run.back() == 'z') {
                RunCompressed(form, prompter, size, folder);
            } else if (run.back() == 'j') {
                RunGoTo(form, prompter, size, folder);
            } else if (run.back() == 't') {
                RunTypingAtTop(form, prompter, size, folder);
            } else {
                Run(form, prompter, size, folder);
            }
        }
    }
    tavrolin::toolkit::SetPrompter(nullptr);
    rmdir(folder);
    return 0;
}
