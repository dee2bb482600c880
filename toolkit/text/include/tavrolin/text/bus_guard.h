#pragma once
// The guard of a file's mapping against the file being cut shorter by another
// program: the next read past its new end would kill the process with SIGBUS.
// A handler maps zero pages there instead and notes it, so that the list can
// tell the user.

#include <cstddef>

namespace tavrolin::toolkit {

class BusGuard {
public:
    BusGuard() = default;
    ~BusGuard() { Release(); }
    BusGuard(const BusGuard&) = delete;
    BusGuard& operator=(const BusGuard&) = delete;

    // Guards the mapping [data, data + size) (the handler is installed with
    // the first). Past a fixed number of mappings guarded at once, the rest
    // are read unguarded.
    void Guard(const char* data, std::size_t size);
    // Stops guarding, before the mapping goes.
    void Release();
    // Whether a read met bytes gone from the file (zeros were read there).
    bool Hit() const;

    // One mapping guarded (bus_guard.cpp).
    struct Range;

private:
    Range* range_ = nullptr;
};

}  // namespace tavrolin::toolkit
