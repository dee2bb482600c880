#pragma once
// What the source of a loaded file needs of a file the program itself is
// still writing (a compressed log being decompressed): how far it is
// written, a wait for more, and how large it may become.

#include <atomic>
#include <cstdint>

namespace tavrolin::toolkit {

class GrowingFile {
public:
    virtual ~GrowingFile() = default;
    // The bytes written so far. With `wait`, not before more than `known`
    // are written, the writing has ended or `stop` is set. `ended`: no more
    // will come.
    virtual std::uint64_t Written(std::uint64_t known, bool wait, const std::atomic<bool>& stop, bool& ended) const = 0;
    // The most bytes the file may reach: a mapping of this size holds it whole.
    virtual std::uint64_t Reserve() const = 0;
    // Share of the writing done, 0 to 1.
    virtual double Progress() const = 0;
};

}  // namespace tavrolin::toolkit
