// The program's start-up: where the executable lies, the title it gives the
// window, the file named on the command line, and the guarded entry routine.

#include "tavrolin/app/shell.h"

#include <unistd.h>

#include <cfenv>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "tavrolin/errors.h"
#include "tavrolin/text/byte_text.h"

namespace tavrolin::app {

void SetFloatingPointEnvironment() {
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t word = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM |
                         _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(word);
#endif
    std::fesetround(FE_TONEAREST);  // the SSE unit, which does the doubles
    std::feclearexcept(FE_ALL_EXCEPT);
}

std::string ExecutablePath(std::string_view fallback) {
    // A path may be longer than any fixed buffer: grow until it fits.
    for (std::size_t size = 256; size <= (1u << 20); size *= 2) {
        std::vector<char> buffer(size);
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) break;
        // readlink cuts a long path silently and adds no terminator, so a result that fills the
        // buffer counts as cut: 256 bytes in the first buffer lead to a second try with 512.
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    }
    return std::string(fallback);
}

std::string ApplicationTitle(std::string_view executablePath) {
    // Without a "/" rfind gives npos, and npos + 1 wraps to 0, which keeps the whole string.
    std::string_view name = executablePath.substr(executablePath.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    // Case is a matter of characters, not bytes: a UTF-8 name keeps its first
    // character whole and the rest lower-cases as text.
    const QString text = toolkit::BytesToQString(name);
    if (text.isEmpty()) return {};
    const qsizetype first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
    return toolkit::QStringToBytes(text.left(first) + text.mid(first).toLower());
}

CommandLine::CommandLine(int argc, char** argv) {
    int i = 0;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) qtArgv_.push_back(argv[i]);
    qtArgc_ = static_cast<int>(qtArgv_.size());
    qtArgv_.push_back(nullptr);
    // ++i steps over the "--" itself; without one, i is already argc and the loop does not run.
    for (++i; i < argc; ++i) afterDashes_.emplace_back(argv[i]);
}

std::optional<std::string> CommandLine::FileToOpen() const {
    for (int i = 1; i < qtArgc_ && qtArgv_[static_cast<std::size_t>(i)] != nullptr; ++i) {
        const std::string_view word(qtArgv_[static_cast<std::size_t>(i)]);
        if (!word.empty() && word.front() != '-') return std::string(word);
    }
    // Taken as it stands, even with a leading "-".
    if (!afterDashes_.empty()) return afterDashes_.front();
    return std::nullopt;
}

int RunEntry(toolkit::TApplication& application, const std::function<void()>& body) {
    try {
        body();
    } catch (const Exception& error) {
        application.ShowException(error);
    } catch (...) {
        application.ShowException(Exception());
    }
    return 0;
}

}  // namespace tavrolin::app
