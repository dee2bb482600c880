#pragma once
// What each mode of tavrolin-cli does. Each returns the exit status.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/errors.h"
#include "tavrolin/output_buffer.h"
#include "tavrolin/stamps.h"

namespace tavrolin::cli {

class Console;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

namespace detail {
// A name or value as messages show it: control bytes written as C escapes.
std::string ShownName(std::string_view name);
// "Cannot write file NAME: REASON"; for "-" or no name, standard output.
std::string WriteMessage(std::string_view name, int error);
// "Cannot read file NAME: REASON"; for "-", standard input.
std::string ReadMessage(std::string_view name, int error);
// The same for a failed read; a compressed input's own message (how far it
// was read) as it is.
std::string ReadMessage(std::string_view name, const EStreamError& e);
// The message for a file that cannot be opened, created ...: `pattern` with the name.
std::string FileMessage(std::string_view pattern, std::string_view name, int error);
// What can be told of an input without opening it; empty when it may be read.
std::string CheckInput(const std::string& name);
// CheckInput of every input, each problem said; true when all may be read.
bool CheckInputs(const std::vector<std::string>& inputs, Console& console);
// Opens `outputPath` and runs `write` into it; the file is replaced only when
// `write` returns true and every byte was written. Failures are said; the
// exit status.
int WriteToFile(const std::string& outputPath, Console& console,
                const std::function<bool(OutputFile&, OutputBuffer&)>& write);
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
