#pragma once
// Memory for read blocks and output buffers: megabytes that every byte of the
// input and the output passes through.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "tavrolin/posix_io.h"

namespace tavrolin {

// Bytes for read blocks or output buffers. From half a huge page up they are
// aligned to a huge page and, where the system lets a program ask, backed by
// huge pages: reading, converting and writing then miss the TLB and fault
// once per 2 MB instead of once per 4 KB. Both are dear, most of all in a
// virtual machine; the batch took a third less time with them.
class IoMemory {
public:
    static constexpr std::size_t kHugePage = kHugePageBytes;

    explicit IoMemory(std::size_t size) {
        // Below half a huge page, rounding up would waste more than it saves.
        const bool huge = size >= kHugePage / 2;
        const std::size_t alignment = huge ? kHugePage : alignof(std::max_align_t);
        const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
        bytes_ = static_cast<char*>(std::aligned_alloc(alignment, rounded));
        if (bytes_ == nullptr) throw std::bad_alloc();
        if (huge) AdviseHugePages(bytes_, rounded);  // a refusal leaves small pages
    }
    ~IoMemory() { std::free(bytes_); }
    IoMemory(const IoMemory&) = delete;
    IoMemory& operator=(const IoMemory&) = delete;

    char* get() const { return bytes_; }

private:
    char* bytes_;
};

// Maps in the whole pages of [bytes, bytes + size) with one call, before their
// first use: page faults one by one cost more than the copies into the pages.
// Where the call is missing or refused, the pages still come on first touch.
inline void PrefaultPages(char* bytes, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
    AdviseWholePages(bytes, size, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)size;
#endif
}

}  // namespace tavrolin
