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
// MIBw is that many MiB of realistic log lines appended, 8 MiB at a time, to
// a followed file: the memory the list then holds, beside the index of the
// same file loaded whole (goal: at most that index + 16 MiB).
//
// The runs of the window's time features (MIBj, MIBi, MIBx, MIBy, MIBz) are
// in time_runs.cpp; what every run shares, in window_bench.h.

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
#include <QtTest/QTest>

#include "log_lines.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/prompts.h"
#include "tavrolin/ui/unit1.h"
#include "time_runs.h"
#include "window_bench.h"

using namespace tavrolin::bench;

namespace {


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


void RunLargeLog(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                 const std::string& folder) {
    const std::string input = folder + "/large-" + std::to_string(mebibytes) + ".log";
    const std::string output = folder + "/large-out.log";
    const std::string cliOutput = folder + "/large-cli.log";
    WriteLfLog(input, mebibytes);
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
