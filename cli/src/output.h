#pragma once
// Where tavrolin-cli writes: a buffered file descriptor, and a file that
// replaces its target only once everything has been written.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace tavrolin::cli {

// Buffers bytes for a file descriptor it does not own. A failed write throws
// EWriteError "Stream write error"; nothing more is written after that.
class OutputBuffer {
public:
    OutputBuffer(int fd, std::size_t capacity);

    void Append(const char* bytes, std::size_t size) {
        if (size <= capacity_ - used_) {
            std::memcpy(buffer_.get() + used_, bytes, size);
            used_ += size;
        } else {
            AppendPastEnd(bytes, size);
        }
    }
    void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    void Flush();

private:
    void AppendPastEnd(const char* bytes, std::size_t size);
    void WriteAll(const char* bytes, std::size_t size);

    int fd_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_;
};

// A temporary file in the target's folder. Commit() syncs it, gives it the
// target's permission bits (or those of a new file under the umask) and
// renames it over the target. Until then the target is untouched; without a
// commit the temporary file is removed, also when the process is interrupted
// by SIGINT, SIGTERM or SIGHUP.
class ReplacingFile {
public:
    // Throws EFCreateError "Cannot create file TARGET".
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int Fd() const { return fd_; }
    // Throws EWriteError when the data cannot be made durable, EFCreateError
    // when the rename fails.
    void Commit();

private:
    void Discard();

    std::string target_;
    std::string tempPath_;
    int fd_ = -1;
};

}  // namespace tavrolin::cli
