// tavrolin-cli: Unix time stamps to Beijing time and back, for pipes and scripts.

#include <csignal>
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
    case Mode::Batch: return RunBatch(command.operands, command.outputPath, console);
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

// The error that ended the run, after whatever standard output still holds.
int Fail(tavrolin::cli::Console& console, std::string_view message) {
    try {
        console.Error(message);
    } catch (const tavrolin::Exception& writeError) {
        console.Report(writeError.Message());
    }
    return tavrolin::cli::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tavrolin::cli;
    // A closed pipe then shows up as a failed write, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);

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
        return Fail(console, e.Message());
    } catch (const std::bad_alloc&) {
        return Fail(console, tavrolin::messages::kOutOfMemory);
    } catch (const std::exception& e) {
        return Fail(console, e.what());
    }
}
