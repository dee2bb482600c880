#pragma once
// What the window's benchmarks share: a prompter that answers every dialog
// and box, timings of a step (wall and processor), the process's memory,
// keys typed with their repaint, shell commands timed, and the logs they
// write.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QtTest/QTest>

#include "log_lines.h"
#include "tavrolin/ui/unit1.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/prompts.h"

namespace tavrolin::bench {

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
inline std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    text.reserve(lines.size() * 82);
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

// The benchmark's log lines as one CR LF text.
inline std::string MakeLog(std::size_t count) { return JoinCrLf(tavrolin::bench::MakeLogLines(count)); }

inline double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

inline double CpuSeconds() {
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
inline void LoadAll(tavrolin::ui::TForm1& form) {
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
inline double PrivateMiB() {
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
inline Timing TypeKey(tavrolin::toolkit::TMemo* memo, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return Measure([&] {
        QTest::keyClick(memo, key, modifiers);
        memo->viewport()->repaint();
    });
}

// Seconds a shell command takes, or -1 when it fails.
inline double TimeShell(const std::string& command) {
    int status = 0;
    const Timing t = Measure([&] { status = std::system(command.c_str()); });
    return status == 0 ? t.wall : -1;
}

// Median, lowest and highest of `seconds`.
struct Spread {
    double median = 0, low = 0, high = 0;
};
inline Spread SpreadOf(std::vector<double> seconds) {
    if (seconds.empty()) return {};
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.front(), seconds.back()};
}

// Writes a log of about `mebibytes` MiB of the usual lines, LF breaks, to `path`.
inline void WriteLfLog(const std::string& path, std::size_t mebibytes) {
    std::string block;
    for (const std::string& line : MakeLogLines(100000)) block.append(line).append("\n");
    std::ofstream file(path, std::ios::binary);
    for (std::size_t written = 0; written < mebibytes << 20; written += block.size())
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace tavrolin::bench
