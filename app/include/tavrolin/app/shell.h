#pragma once
// Start-up of the program: the floating-point environment, the title, and the
// guarded entry routine around the event loop.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/widgets/application.h"

namespace tavrolin::app {

// x87: 64-bit significand, rounding to nearest, every exception masked (the
// conversions test the status flags instead of taking a signal).
void SetFloatingPointEnvironment();

// The full path of the running executable, or `fallback` when the system does
// not tell it.
std::string ExecutablePath(std::string_view fallback);

// The application title of an executable path: the file name after the last
// "/", cut at its first ".", every character after the first in lower case.
// "UNIXTIME.EXE" gives "Unixtime", "Unix.Time.exe" gives "Unix".
std::string ApplicationTitle(std::string_view executablePath);

// The command line, shared between Qt and the program. Qt sees the words
// before "--" and takes out the options it knows (-style, -reverse, ...);
// of what it leaves, and of every word after "--", the first that is not an
// option names a file to open. So "tavrolin -- -reverse" opens a file.
class CommandLine {
public:
    CommandLine(int argc, char** argv);
    // For the QApplication constructor, which removes its options from them.
    int& QtArgc() { return qtArgc_; }
    char** QtArgv() { return qtArgv_.data(); }
    // Once Qt has taken its options.
    std::optional<std::string> FileToOpen() const;

private:
    int qtArgc_ = 0;
    std::vector<char*> qtArgv_;  // ends with nullptr, as argv does
    std::vector<std::string> afterDashes_;
};

// Runs `body` (create the main form, run the loop). An error escaping it is
// shown by the error display, anything not of the error family as an empty
// Exception. Always returns the exit code 0.
int RunEntry(toolkit::TApplication& application, const std::function<void()>& body);

}  // namespace tavrolin::app
