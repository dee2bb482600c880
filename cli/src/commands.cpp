#include "commands.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "iomemory.h"
#include "stream.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/posix_io.h"

namespace tavrolin::cli {

namespace detail {

// Each of the OutputBuffer's buffers. Megabyte writes, handed to the writer
// thread half as often, measured faster than half-megabyte ones.
inline constexpr std::size_t kIoBufferBytes = std::size_t{1} << 20;
// Each read block: the blocks and their slack fill most of one huge page
// (see IoMemory).
inline constexpr std::size_t kReadBlockBytes = std::size_t{640} << 10;
inline constexpr std::string_view kProgramPrefix = "tavrolin-cli: ";

[[noreturn]] void ThrowCannotOpen(std::string_view name) {
    throw EFOpenError(FormatMessage(messages::kCannotOpen, name));
}

// An input file opened for reading; "-" is standard input, left open.
class InputFile {
public:
    explicit InputFile(const std::string& name)
        : standardInput_(name == "-"), owned_(standardInput_ ? -1 : open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (standardInput_) return;
        struct stat st {};
        if (Fd() < 0 || fstat(Fd(), &st) != 0 || S_ISDIR(st.st_mode)) ThrowCannotOpen(name);
    }
    int Fd() const { return standardInput_ ? STDIN_FILENO : owned_.get(); }

private:
    bool standardInput_;
    UniqueFd owned_;
};

// True when `fd` is the regular file that standard output writes to: reading
// it while writing to it would never reach its end.
bool IsStandardOutput(int fd) {
    struct stat in {};
    struct stat out {};
    return fstat(fd, &in) == 0 && fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(in.st_mode) &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// Read errors are failures of one input; write errors end the whole run.
bool ConvertInput(const std::string& name, std::span<char> buffer, OutputBuffer& out,
                  Console& console) {
    try {
        InputFile input(name);
        if (IsStandardOutput(input.Fd())) {
            throw EStreamError(FormatMessage("input file %s is the output file", name));
        }
        ConvertStream(input.Fd(), buffer, out);
        return true;
    } catch (const EWriteError&) {
        throw;
    } catch (const EStreamError& e) {
        console.Error(e.Message());
        return false;
    }
}

int BatchToStdout(const std::vector<std::string>& inputs, std::span<char> buffer,
                  Console& console) {
    bool allDone = true;
    for (const auto& name : inputs)
        allDone = ConvertInput(name, buffer, console.Out(), console) && allDone;
    console.Out().Flush();
    return allDone ? kExitOk : kExitFailed;
}

int BatchToFile(const std::vector<std::string>& inputs, const std::string& outputPath,
                std::span<char> buffer, Console& console) {
    ReplacingFile file(outputPath);
    OutputBuffer out(file.Fd(), kIoBufferBytes);
    for (const auto& name : inputs)
        if (!ConvertInput(name, buffer, out, console)) return kExitFailed;  // target untouched
    out.Flush();
    file.Commit();
    return kExitOk;
}

template <typename Convert>
int ConvertEach(const std::vector<std::string>& args, Console& console, Convert convert) {
    int status = kExitOk;
    for (const auto& arg : args) {
        try {
            std::string line = convert(arg);
            line += '\n';
            console.Out().Append(line);
        } catch (const EConvertError& e) {
            console.Error(e.Message());
            status = kExitFailed;
        }
    }
    console.Out().Flush();
    return status;
}

}  // namespace detail

Console::Console() : out_(STDOUT_FILENO, detail::kIoBufferBytes) {}

void Console::Error(std::string_view message) {
    try {
        out_.Flush();
    } catch (const EWriteError&) {
        Report(message);
        throw;
    }
    Report(message);
}

void Console::Report(std::string_view message) {
    std::string text(detail::kProgramPrefix);
    text += ErrorDisplayText(message);
    text += '\n';
    ErrorRaw(text);
}

void Console::ErrorRaw(std::string_view text) {
    (void)WriteAll(STDERR_FILENO, text.data(), text.size());  // nowhere left to report a failure to
}

int RunBatch(const std::vector<std::string>& inputs, const std::string& outputPath,
             Console& console) {
    static const std::vector<std::string> kStandardInput{"-"};
    const auto& names = inputs.empty() ? kStandardInput : inputs;
    // One set of read blocks for all inputs: memory stays the same whatever the input.
    constexpr std::size_t kBufferBytes = StreamBufferBytes(detail::kReadBlockBytes);
    static_assert(kBufferBytes <= IoMemory::kHugePage);
    const IoMemory buffer(kBufferBytes);
    const std::span<char> span(buffer.get(), kBufferBytes);
    if (outputPath.empty()) return detail::BatchToStdout(names, span, console);
    return detail::BatchToFile(names, outputPath, span, console);
}

int RunToBeijing(const std::vector<std::string>& args, Console& console) {
    return detail::ConvertEach(args, console,
                               [](const std::string& arg) { return UnixTextToBeijingText(arg); });
}

int RunToUnix(const std::vector<std::string>& args, Console& console) {
    return detail::ConvertEach(args, console,
                               [](const std::string& arg) { return BeijingTextToUnixText(arg); });
}

int RunNow(Console& console) {
    const TDateTime serial = Now();
    std::string line = FormatDateTime(DateTimePattern, serial);
    line += '\t';
    line += FloatToStr(SerialToUnixSeconds(serial));
    line += '\n';
    console.Out().Append(line);
    console.Out().Flush();
    return kExitOk;
}

}  // namespace tavrolin::cli
