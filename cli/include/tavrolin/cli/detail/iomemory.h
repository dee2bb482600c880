#pragma once
// Memory for read blocks and output buffers: megabytes that every byte of the
// input and the output passes through.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace tavrolin::cli {

// Bytes for read blocks or output buffers. From half a huge page up they are
// aligned to a huge page and, where the system lets a program ask, backed by
// huge pages: reading, converting and writing then miss the TLB and fault
// once per 2 MB instead of once per 4 KB. Both are dear, most of all in a
// virtual machine; the batch took a third less time with them.
class IoMemory {
public:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    explicit IoMemory(std::size_t size) {
        // Below half a huge page, rounding up would waste more than it saves.
        const bool huge = size >= kHugePage / 2;
        const std::size_t alignment = huge ? kHugePage : alignof(std::max_align_t);
        const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
        bytes_ = static_cast<char*>(std::aligned_alloc(alignment, rounded));
        if (bytes_ == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        if (huge) (void)madvise(bytes_, rounded, MADV_HUGEPAGE);  // a refusal leaves small pages
#endif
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
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // madvise takes whole pages: from the first that starts inside the bytes.
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(bytes) % page) % page;
    if (size <= skip) return;
    const std::size_t whole = (size - skip) / page * page;
    if (whole > 0) (void)madvise(bytes + skip, whole, MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)size;
#endif
}

}  // namespace tavrolin::cli
