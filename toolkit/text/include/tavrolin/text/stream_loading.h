#pragma once
// The load of what cannot be mapped and read again (a pipe, a device, a /proc
// file whose size says 0): read to its end on a thread of its own, its whole
// lines taken into the list a tick at a time while the window answers. A
// stream in gzip, bzip2, xz or zstd (told by its first bytes) is decompressed
// as it is read.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tavrolin/posix_io.h"

class QTimer;

namespace tavrolin::toolkit {

class StreamLoading {
public:
    // Whole lines read since the last call, made CR LF.
    using Arrived = std::function<void(std::string crlfText)>;
    // After a tick that did not end the load.
    using Ticked = std::function<void()>;
    // At the end of the stream, a failed read (EFOpenError "Cannot open file
    // NAME" with its errno), more than the limit (EInvalidOperation "Text
    // exceeds memo capacity") or compressed data cut short or corrupt
    // (EDecompressError, after the lines decoded before that point); nothing
    // when the whole stream arrived.
    using Ended = std::function<void(std::exception_ptr error)>;

    StreamLoading(Arrived arrived, Ticked ticked, Ended ended);
    ~StreamLoading();
    StreamLoading(const StreamLoading&) = delete;
    StreamLoading& operator=(const StreamLoading&) = delete;

    // Reads `fd` (of the file `name`) in the background; the load fails once
    // the text taken in would pass `limit` bytes (with CR LF breaks; of a
    // compressed stream, decompressed).
    void Start(UniqueFd fd, std::string name, std::size_t limit);
    bool Active() const { return shared_ != nullptr; }
    // How much of the limit the text taken in fills, 0 to 1.
    double Progress() const;
    // The bytes of the stream read so far (of a compressed one, decompressed).
    std::size_t BytesRead() const { return read_; }
    // Stops reading: the lines taken in so far stay.
    void Cancel();
    // Holds the caller until the stream ends, calling `tick` every few
    // hundredths of a second.
    void Wait(const std::function<void()>& tick);

    // The bytes read at once, and how long a tick waits.
    static constexpr std::size_t kReadBytes = std::size_t{1} << 20;
    static constexpr int kTickMs = 50;

    // What the reader's thread and the event loop share.
    struct Shared;

private:
    // Takes in what the reader read; ends the load when the reader stopped.
    void Tick();
    void Stop();

    Arrived arrived_;
    Ticked ticked_;
    Ended ended_;
    std::shared_ptr<Shared> shared_;
    std::thread reader_;
    std::string name_;
    std::size_t limit_ = 0;
    std::size_t taken_ = 0;
    std::size_t read_ = 0;
    std::string held_;  // the last line so far, with no break yet
    std::unique_ptr<QTimer> timer_;
};

}  // namespace tavrolin::toolkit
