// The modes of tavrolin-cli: batch conversion to standard output or a target, the two single
// conversions and the clock; one path says a failed read, one writes a target.

#include "commands.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrolin/io_memory.h"
#include "tavrolin/cli/detail/stream.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/open_byte_source.h"
#include "tavrolin/output_file.h"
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

// A failure of one input or of the target, with the text to show as it is.
class Failure {
public:
    explicit Failure(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A file name as messages show it: control bytes, which would move the cursor
// or hide what follows, are written as C escapes. Other bytes are left as they
// are, so a UTF-8 name reads as itself.
std::string ShownName(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        shown += '\\';
        switch (c) {
        case '\t': shown += 't'; break;
        case '\n': shown += 'n'; break;
        case '\r': shown += 'r'; break;
        default:
            shown += 'x';
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}

// "Cannot open file NAME: REASON", as file tools write it; without a known
// reason the message takes the display's period.
std::string WithReason(std::string text, int error) {
    if (error == 0) return ErrorDisplayText(text);
    text += ": ";
    text += std::strerror(error);
    return text;
}

std::string FileMessage(std::string_view pattern, std::string_view name, int error) {
    return WithReason(FormatMessage(pattern, ShownName(name)), error);
}

// A failed read or write of an input or of the target, named as the user gave
// it: "-" is standard input or output.
std::string ReadMessage(std::string_view name, int error) {
    if (name == "-") return WithReason("Cannot read standard input", error);
    return FileMessage("Cannot read file %s", name, error);
}

std::string ReadMessage(std::string_view name, const EStreamError& e) {
    if (dynamic_cast<const EDecompressError*>(&e) != nullptr) return e.Message();
    return ReadMessage(name, e.SystemError());
}

std::string WriteMessage(std::string_view name, int error) {
    if (name.empty() || name == "-") return WithReason("Cannot write standard output", error);
    return FileMessage("Cannot write file %s", name, error);
}

// The old bytes of a target written in place could not be kept.
std::string BackupMessage(std::string_view name, const EBackupError& e) {
    std::string text = FormatMessage("Cannot back up file %s in the folder ", ShownName(name));
    text += ShownName(e.Folder());
    return WithReason(std::move(text), e.SystemError());
}

// An input file opened for reading; "-" is standard input, left open.
class InputFile {
public:
    explicit InputFile(const std::string& name)
        : standardInput_(name == "-"), owned_(standardInput_ ? -1 : open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (standardInput_) return;
        if (Fd() < 0) throw Failure(FileMessage(messages::kCannotOpen, name, errno));
        struct stat st {};
        if (fstat(Fd(), &st) != 0) throw Failure(FileMessage(messages::kCannotOpen, name, errno));
        if (S_ISDIR(st.st_mode)) throw Failure(FileMessage(messages::kCannotOpen, name, EISDIR));
    }
    int Fd() const { return standardInput_ ? STDIN_FILENO : owned_.get(); }

private:
    bool standardInput_;
    UniqueFd owned_;
};

// Why standard input cannot be read: a descriptor the caller closed (opened
// write-only on /dev/null at start, see main) or one not open for reading,
// or a folder. 0 when it may be read.
int StandardInputError() {
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0) return errno;
    if ((flags & O_ACCMODE) == O_WRONLY) return EBADF;
    struct stat st {};
    if (fstat(STDIN_FILENO, &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

// What can be told of an input without opening it: opening a FIFO would take
// its writer's bytes, or keep it waiting. Empty when it may be read.
std::string CheckInput(const std::string& name) {
    if (name == "-") {
        const int error = StandardInputError();
        return error == 0 ? std::string() : ReadMessage(name, error);
    }
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) return FileMessage(messages::kCannotOpen, name, errno);
    if (S_ISDIR(st.st_mode)) return FileMessage(messages::kCannotOpen, name, EISDIR);
    if (faccessat(AT_FDCWD, name.c_str(), R_OK, AT_EACCESS) != 0)
        return FileMessage(messages::kCannotOpen, name, errno);
    return {};
}

std::string InputIsOutput(const std::string& name) {
    return ErrorDisplayText(FormatMessage("input file %s is the output file", ShownName(name)));
}

// Runs `read`, the reading of one input. Its failures (and read errors) are
// said and give false; write errors end the whole run.
template <typename Read>
bool ReadInput(const std::string& name, Console& console, Read read) {
    try {
        read();
        return true;
    } catch (const Failure& e) {
        console.Say(e.Text());
        return false;
    } catch (const EWriteError&) {
        throw;
    } catch (const EStreamError& e) {
        console.Say(ReadMessage(name, e));
        return false;
    }
}

bool ConvertInput(const std::string& name, const StampOptions& stamps, std::span<char> buffer, OutputBuffer& out,
                  int outFd, Console& console) {
    return ReadInput(name, console, [&] {
        InputFile input(name);
        // Read while written, the output would give new bytes for old and,
        // appended to, never end.
        if (SameRegularFile(input.Fd(), outFd)) throw Failure(InputIsOutput(name));
        ConvertStream(*OpenByteSource(input.Fd(), name), buffer, out, stamps);
    });
}

int BatchToStdout(const std::vector<std::string>& inputs, const StampOptions& stamps, std::span<char> buffer,
                  Console& console) {
    bool allDone = true;
    for (const auto& name : inputs)
        allDone = ConvertInput(name, stamps, buffer, console.Out(), STDOUT_FILENO, console) && allDone;
    console.Out().Flush();
    return allDone ? kExitOk : kExitFailed;
}

// Converts one input into `file`. An input that is the target itself, written
// in place, is read from the target's old bytes.
bool ConvertInputTo(const std::string& name, const StampOptions& stamps, OutputFile& file, std::span<char> buffer,
                    OutputBuffer& out, Console& console) {
    if (file.Way() != WriteWay::InPlace || name == "-")
        return ConvertInput(name, stamps, buffer, out, file.Fd(), console);
    bool other = false;
    const bool done = ReadInput(name, console, [&] {
        InputFile input(name);
        if (!file.Writes(input.Fd())) {
            other = true;
            return;
        }
        if (file.OldBytes() < 0) throw Failure(InputIsOutput(name));
        ConvertStream(*OpenByteSource(file.OldBytes(), name), buffer, out, stamps);
    });
    return other ? ConvertInput(name, stamps, buffer, out, file.Fd(), console) : done;
}

bool CheckInputs(const std::vector<std::string>& inputs, Console& console) {
    bool readable = true;
    for (const auto& name : inputs) {
        if (std::string problem = CheckInput(name); !problem.empty()) {
            console.Say(problem);
            readable = false;
        }
    }
    return readable;
}

int WriteToFile(const std::string& outputPath, Console& console,
                const std::function<bool(OutputFile&, OutputBuffer&)>& write) {
    std::optional<OutputFile> file;
    try {
        file.emplace(outputPath);
    } catch (const EBackupError& e) {
        console.Say(BackupMessage(outputPath, e));
        return kExitFailed;
    } catch (const EFCreateError& e) {
        console.Say(FileMessage(messages::kCannotCreate, outputPath, e.SystemError()));
        return kExitFailed;
    }
    try {
        OutputBuffer out(*file, kIoBufferBytes);
        if (!write(*file, out)) return kExitFailed;  // target as it was
        out.Flush();
        file->Commit();
    } catch (const EWriteError& e) {
        if (e.SystemError() == EPIPE) throw;  // a reader gone: ends the program as it ends cat
        // What the target holds now: its old bytes, or where they are kept.
        const bool inPlace = file->Way() == WriteWay::InPlace;
        const std::string kept = file->Abandon();
        std::string text = WriteMessage(outputPath, e.SystemError());
        if (!kept.empty())
            text += "; its old bytes could not be written back and are kept in " + ShownName(kept) +
                    ", from where the next run puts them back";
        else if (inPlace) text += "; it holds its old bytes again";
        console.Say(text);
        return kExitFailed;
    } catch (const EFCreateError& e) {
        console.Say(FileMessage(messages::kCannotCreate, outputPath, e.SystemError()));
        return kExitFailed;
    }
    return kExitOk;
}

// Every input is checked before the target is touched, so that one run names
// every input that cannot be read; then the target changes only on success.
int BatchToFile(const std::vector<std::string>& inputs, const std::string& outputPath, const StampOptions& stamps,
                std::span<char> buffer, Console& console) {
    if (!CheckInputs(inputs, console)) return kExitFailed;
    return WriteToFile(outputPath, console, [&](OutputFile& file, OutputBuffer& out) {
        for (const auto& name : inputs)
            if (!ConvertInputTo(name, stamps, file, buffer, out, console)) return false;
        return true;
    });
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

// A write that an earlier run left unfinished, as this run found it.
std::string RecoveryMessage(const RecoveredWrite& write) {
    if (write.restored)
        return ErrorDisplayText(FormatMessage("File %s was left half written by a run that did not finish; its old "
                                              "bytes are back, from ",
                                              ShownName(write.target)) +
                                ShownName(write.journal));
    std::string text = FormatMessage(
                           "The old bytes of file %s, left half written by a run that did not finish, "
                           "are kept in ",
                           ShownName(write.target.empty() ? "?" : write.target)) +
                       ShownName(write.journal);
    if (write.error == ESTALE) return text + ": another file has its name now";
    return WithReason(std::move(text), write.error);
}

}  // namespace detail

void RecoverUnfinishedWrites(Console& console) {
    for (const RecoveredWrite& write : tavrolin::RecoverUnfinishedWrites()) console.Say(detail::RecoveryMessage(write));
}

Console::Console() : out_(STDOUT_FILENO, detail::kIoBufferBytes) {}

void Console::Error(std::string_view message) { Say(ErrorDisplayText(message)); }

void Console::Report(std::string_view message) { SayHere(ErrorDisplayText(message)); }

void Console::Say(std::string_view text) {
    try {
        out_.Flush();
    } catch (const EWriteError&) {
        SayHere(text);
        throw;
    }
    SayHere(text);
}

void Console::SayHere(std::string_view text) {
    std::string line(detail::kProgramPrefix);
    // A value or a name in the message may hold bytes that would move the
    // cursor or clear the terminal: they are shown escaped.
    line += detail::ShownName(text);
    line += '\n';
    ErrorRaw(line);
}

void Console::ErrorRaw(std::string_view text) {
    (void)WriteAll(STDERR_FILENO, text.data(), text.size());  // nowhere left to report a failure to
}

int RunBatch(const std::vector<std::string>& inputs, const std::string& outputPath, const StampOptions& stamps,
             Console& console) {
    static const std::vector<std::string> kStandardInput{"-"};
    const auto& names = inputs.empty() ? kStandardInput : inputs;
    // One set of read blocks for all inputs: memory stays the same whatever the input.
    constexpr std::size_t kBufferBytes = StreamBufferBytes(detail::kReadBlockBytes);
    static_assert(kBufferBytes <= IoMemory::kHugePage);
    const IoMemory buffer(kBufferBytes);
    const std::span<char> span(buffer.get(), kBufferBytes);
    if (outputPath.empty() || outputPath == "-") return detail::BatchToStdout(names, stamps, span, console);
    return detail::BatchToFile(names, outputPath, stamps, span, console);
}

int RunToBeijing(const std::vector<std::string>& args, Console& console) {
    return detail::ConvertEach(args, console, [](const std::string& arg) {
        // Scripts write "1266822000.5" whatever the locale: '.' is read as
        // the decimal separator always, the locale's as well.
        TRegionalSettings settings = RegionalSettings();
        if (arg.find('.') != std::string::npos) settings.DecimalSep = '.';
        settings.TimeSep = kOutputTimeSep;
        return UnixTextToBeijingText(arg, settings);
    });
}

int RunToUnix(const std::vector<std::string>& args, Console& console) {
    return detail::ConvertEach(args, console, [](const std::string& arg) { return BeijingTextToUnixText(arg); });
}

int RunNow(Console& console) {
    const TDateTime serial = Now();
    std::string line = FormatDateTime(DateTimePattern, serial, IsoRegionalSettings());
    line += '\t';
    line += FloatToStr(SerialToUnixSeconds(serial));
    line += '\n';
    console.Out().Append(line);
    console.Out().Flush();
    return kExitOk;
}

}  // namespace tavrolin::cli
