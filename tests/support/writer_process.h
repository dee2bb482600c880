#pragma once
// Another process that holds a file open for writing, for the tests of loads
// that must refuse such a file.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tavrolin::testing {

// Whether this file system and user can take a read lease on `path`: without
// leases a file held open for writing cannot be told apart and is read.
inline bool LeasesWork(const std::string& path) {
    const int probe = open(path.c_str(), O_RDONLY);
    const bool works = probe >= 0 && fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
    if (probe >= 0) {
        fcntl(probe, F_SETLEASE, F_UNLCK);
        close(probe);
    }
    return works;
}

// Forks a child that opens `path` for writing and keeps it open until
// Release() or destruction.
class WriterProcess {
public:
    explicit WriterProcess(const std::string& path) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {  // only async-signal-safe calls in the child
            const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
            char c = fd >= 0 ? 'y' : 'n';
            (void)!write(ready_[1], &c, 1);
            (void)!read(release_[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        opened_ = pid_ > 0 && read(ready_[0], &c, 1) == 1 && c == 'y';
    }
    ~WriterProcess() {
        Release();
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool Opened() const { return opened_; }
    // Lets the child close the file and end; waits for it.
    void Release() {
        if (pid_ <= 0) return;
        (void)!write(release_[1], "x", 1);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool opened_ = false;
};

}  // namespace tavrolin::testing
