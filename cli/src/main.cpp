// tavrolin-cli: Unix time stamps to Beijing time and back, for pipes and scripts.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "time_commands.h"
#include "tavrolin/errors.h"
#include "tavrolin/output_file.h"
#include "tavrolin/settings.h"

namespace {

int Run(const tavrolin::cli::Command& command, tavrolin::cli::Console& console) {
    using namespace tavrolin::cli;
    switch (command.mode) {
    case Mode::Batch:
        if (command.time.Any())
            return RunTimed(command.operands, command.outputPath, command.stamps, command.time, console);
        return RunBatch(command.operands, command.outputPath, command.stamps, console);
    case Mode::ToBeijing: return RunToBeijing(command.operands, console);
    case Mode::ToUnix: return RunToUnix(command.operands, console);
    case Mode::Now: return RunNow(console);
    case Mode::Help:
        console.Out().Append(HelpText());
        console.Out().Flush();
        return kExitOk;
    case Mode::Version:
        console.Out().Append("tavrolin-cli " TAVROLIN_VERSION "\n");
        console.Out().Flush();
        return kExitOk;
    }
    return kExitUsage;
}

// A reader that has gone away ends the program as it ends cat: by SIGPIPE,
// without a message.
void EndIfReaderGone(const tavrolin::Exception& error) {
    if (dynamic_cast<const tavrolin::EWriteError*>(&error) == nullptr || error.SystemError() != EPIPE) return;
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
}

// The message of a failure: one of standard output names it and its reason.
std::string MessageOf(const tavrolin::Exception& error) {
    if (dynamic_cast<const tavrolin::EWriteError*>(&error) != nullptr)
        return tavrolin::cli::detail::WriteMessage("-", error.SystemError());
    return tavrolin::ErrorDisplayText(error.Message());
}

// The error that ended the run, after whatever standard output still holds.
int Fail(tavrolin::cli::Console& console, const std::string& message) {
    try {
        console.Say(message);
    } catch (const tavrolin::Exception& writeError) {
        EndIfReaderGone(writeError);
        console.Report(MessageOf(writeError));
    }
    return tavrolin::cli::kExitFailed;
}

// Memory ran out: said without taking any, after the unfinished output file
// has been put back. Safe in a terminate handler too.
[[noreturn]] void OutOfMemory() {
    tavrolin::UndoUnfinishedOutput();
    static constexpr std::string_view kText = "tavrolin-cli: Out of memory.\n";
    (void)!write(STDERR_FILENO, kText.data(), kText.size());
    _exit(tavrolin::cli::kExitFailed);
}

// Memory held back from the start, freed when an allocation first fails, so
// that the std::bad_alloc thrown then can itself be made (the runtime's own
// reserve may be empty when the limit was reached before main).
void* memoryReserve = nullptr;
volatile bool memoryRanOut = false;

void FreeMemoryReserve() {
    memoryRanOut = true;
    std::free(memoryReserve);
    memoryReserve = nullptr;
    std::set_new_handler(nullptr);  // the next failure throws
}

// An exception that escapes a thread, or one thrown before main's handlers
// are in place; or a bad_alloc that could not be thrown.
[[noreturn]] void Terminate() {
    try {
        if (const std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (...) {
    }
    if (memoryRanOut) OutOfMemory();
    tavrolin::UndoUnfinishedOutput();
    std::abort();
}

// Descriptors 0, 1 and 2 closed by the caller are opened on /dev/null, so
// that no file opened later takes their place and is read or written as
// standard input or output. Each is opened the other way round: a closed
// standard input still fails to be read, and a closed output to be written,
// as the closed descriptor would (EBADF).
void OpenMissingStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: fd.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) close(opened);
    }
}

int Main(int argc, char** argv) {
    using namespace tavrolin::cli;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseArguments(args);
    Console console;
    if (!parsed.error.empty()) {
        console.ErrorRaw("tavrolin-cli: " + detail::ShownName(parsed.error) + "\n");
        console.ErrorRaw(UsageText());
        return kExitUsage;
    }

    try {
        tavrolin::LoadRegionalSettings();
        RecoverUnfinishedWrites(console);
        return Run(parsed.command, console);
    } catch (const tavrolin::Exception& e) {
        EndIfReaderGone(e);
        return Fail(console, MessageOf(e));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return Fail(console, tavrolin::ErrorDisplayText(e.what()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(Terminate);
    memoryReserve = std::malloc(std::size_t{64} << 10);
    if (memoryReserve == nullptr) OutOfMemory();
    std::set_new_handler(FreeMemoryReserve);
    OpenMissingStandardDescriptors();
    // A closed pipe shows up as a failed write, told apart from other
    // failures by its EPIPE; a file size limit as a write error with a message.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Every allocation that fails, wherever it is, ends here: the unwinding
    // has put an output file back, and a message needs no memory.
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
}
