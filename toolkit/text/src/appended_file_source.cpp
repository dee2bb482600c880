// Reads of a file that may still be written: its end is looked at again while
// a writer holds it open.

#include "tavrolin/text/appended_file_source.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/posix_io.h"

namespace tavrolin::toolkit {

AppendedFileSource::AppendedFileSource(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}

std::size_t AppendedFileSource::Read(char* out, std::size_t size) {
    for (;;) {
        const ssize_t got = ReadSome(fd_, out, size);
        if (got < 0) throw EStreamError("Stream read error", errno != 0 ? errno : EIO);
        if (got > 0 || size == 0 || stop_.load(std::memory_order_relaxed)) return static_cast<std::size_t>(got);
        // The writer's last bytes may have come after the read and before it closed: read once more then.
        const bool writing = HeldOpenForWriting(fd_);
        if (!writing) {
            const ssize_t last = ReadSome(fd_, out, size);
            if (last < 0) throw EStreamError("Stream read error", errno != 0 ? errno : EIO);
            return static_cast<std::size_t>(last);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
    }
}

}  // namespace tavrolin::toolkit
