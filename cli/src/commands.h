#pragma once
// What each mode of tavrolin-cli does. Each returns the exit status.

#include <string>
#include <string_view>
#include <vector>

#include "output.h"

namespace tavrolin::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Standard output (buffered) and error messages on standard error. A message
// first flushes what is pending on standard output, to keep the order.
class Console {
public:
    Console();
    OutputBuffer& Out() { return out_; }
    // Flushes standard output, then Report(message). When the flush fails the
    // message is still reported before the write error is thrown.
    void Error(std::string_view message);
    // "tavrolin-cli: MESSAGE" on standard error, with the display period rule.
    void Report(std::string_view message);
    void ErrorRaw(std::string_view text);

private:
    OutputBuffer out_;
};

// Converts `inputs` ("-" or none: standard input) in order, to standard
// output or, with `outputPath`, to that file, replaced only on success.
int RunBatch(const std::vector<std::string>& inputs, const std::string& outputPath,
             Console& console);

// One output line per argument; a failing argument gives a message instead.
int RunToBeijing(const std::vector<std::string>& args, Console& console);
int RunToUnix(const std::vector<std::string>& args, Console& console);

// One clock reading: Beijing time text, a tab, its Unix time.
int RunNow(Console& console);

}  // namespace tavrolin::cli
