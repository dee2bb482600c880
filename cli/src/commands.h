#pragma once
// What each mode of tavrolin-cli does. Each returns the exit status.

#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/output_buffer.h"
#include "tavrolin/stamps.h"

namespace tavrolin::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

namespace detail {
// A name or value as messages show it: control bytes written as C escapes.
std::string ShownName(std::string_view name);
// "Cannot write file NAME: REASON"; for "-" or no name, standard output.
std::string WriteMessage(std::string_view name, int error);
}  // namespace detail

// Standard output (buffered) and error messages on standard error. A message
// first flushes what is pending on standard output, to keep the order.
class Console {
public:
    Console();
    OutputBuffer& Out() { return out_; }
    // Say() of the message with the display's period rule.
    void Error(std::string_view message);
    // "tavrolin-cli: MESSAGE" with the period rule, without flushing first:
    // for a failure of standard output itself.
    void Report(std::string_view message);
    // Flushes standard output, then "tavrolin-cli: TEXT" on standard error.
    // When the flush fails the text is still written before the write error
    // is thrown.
    void Say(std::string_view text);
    void ErrorRaw(std::string_view text);

private:
    void SayHere(std::string_view text);

    OutputBuffer out_;
};

// Converts `inputs` ("-" or none: standard input) in order by the rule of
// `stamps`, to standard output or, with `outputPath`, to that file, replaced
// only on success.
int RunBatch(const std::vector<std::string>& inputs, const std::string& outputPath, const StampOptions& stamps,
             Console& console);

// One output line per argument; a failing argument gives a message instead.
int RunToBeijing(const std::vector<std::string>& args, Console& console);
int RunToUnix(const std::vector<std::string>& args, Console& console);

// One clock reading: Beijing time text, a tab, its Unix time.
int RunNow(Console& console);

// Puts back the files that an earlier run left half written in place (it was
// killed, or the power went), and says so on standard error.
void RecoverUnfinishedWrites(Console& console);

}  // namespace tavrolin::cli
