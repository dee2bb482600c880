// The runs of the window's time features, on generated logs under the
// benchmark's folder in /tmp:
//
// MIBi is a roughly sorted log of that many MiB (stamps of milliseconds,
// jittered by up to 3 s, one in twenty records a WARN or an ERROR, some
// continuation lines): the whole index with the timeline's counting and
// without it, in turn, best of three each, side by side (goal <= 1.10 x);
// then keys pressed and a scroll, each with its repaint, with the timeline
// shown (goal <= 16 ms).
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

#include "time_runs.h"

namespace tavrolin::bench {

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
    WriteLfLog(input, mebibytes);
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
    WriteLfLog(input, mebibytes);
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

}  // namespace tavrolin::bench
