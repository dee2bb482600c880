// tavrolin-cli: Unix time stamps to Beijing time and back, for pipes and scripts.

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "tavrolin/errors.h"
#include "tavrolin/settings.h"

namespace {

int Run(const tavrolin::cli::Command& command, tavrolin::cli::Console& console) {
    using namespace tavrolin::cli;
    switch (command.mode) {
    case Mode::Batch: return RunBatch(command.operands, command.outputPath, command.stamps, console);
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

// The error that ended the run, after whatever standard output still holds.
int Fail(tavrolin::cli::Console& console, std::string_view message) {
    try {
        console.Error(message);
    } catch (const tavrolin::Exception& writeError) {
        EndIfReaderGone(writeError);
        console.Report(writeError.Message());
    }
    return tavrolin::cli::kExitFailed;
}

// Descriptors 0, 1 and 2 closed by the caller are opened on /dev/null, so
// that no file opened later takes their place and is read or written as
// standard input or output. Output opened read-only still fails to write, as
// writing to a closed descriptor would.
void OpenMissingStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDONLY);  // the lowest free number: fd
        if (opened >= 0 && opened != fd) close(opened);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tavrolin::cli;
    OpenMissingStandardDescriptors();
    // A closed pipe shows up as a failed write, told apart from other
    // failures by its EPIPE; a file size limit as a write error with a message.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseArguments(args);
    Console console;
    if (!parsed.error.empty()) {
        console.ErrorRaw("tavrolin-cli: " + parsed.error + "\n");
        console.ErrorRaw(UsageText());
        return kExitUsage;
    }

    try {
        tavrolin::LoadRegionalSettings();
        return Run(parsed.command, console);
    } catch (const tavrolin::Exception& e) {
        EndIfReaderGone(e);
        return Fail(console, e.Message());
    } catch (const std::bad_alloc&) {
        return Fail(console, tavrolin::messages::kOutOfMemory);
    } catch (const std::exception& e) {
        return Fail(console, e.what());
    }
}
