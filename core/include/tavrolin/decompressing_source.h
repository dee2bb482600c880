#pragma once
// The bytes of a gzip, bzip2, xz or zstd stream, decompressed as they are
// read, in memory that does not grow with the stream.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tavrolin/byte_source.h"
#include "tavrolin/compression.h"

namespace tavrolin {

namespace detail {
class Decoder;
}  // namespace detail

class DecompressingSource final : public ByteSource {
public:
    // Decompresses `input`, in `format` (not None), from its first byte.
    // `name` is the input as messages name it: a file's name, or "-" for
    // standard input.
    DecompressingSource(std::unique_ptr<ByteSource> input, Compression format, std::string name);
    ~DecompressingSource() override;
    DecompressingSource(const DecompressingSource&) = delete;
    DecompressingSource& operator=(const DecompressingSource&) = delete;

    // Members one after another (gzip members, bzip2 and xz streams, zstd
    // frames) are read as one. Corrupt or cut data throws EDecompressError:
    // "Cannot read file NAME: the gzip data is corrupt (N compressed bytes
    // read, M decompressed bytes written)", "... is cut short (...)", or
    // "... needs more memory than it may have (...)" (an xz or zstd header
    // asking for a window past 256 or 128 MiB). A failed read of the input
    // throws as the input throws it.
    std::size_t Read(char* out, std::size_t size) override;
    bool IsLive() const override { return input_->IsLive(); }
    // The compressed bytes decoded so far.
    std::uint64_t CompressedRead() const { return read_; }
    // The members that ended whole so far (an xz file's streams end together, at its end).
    std::uint64_t MembersEnded() const { return members_; }
    // Only when nothing decoded is pending and the input would wait.
    bool WouldWait() const override;

private:
    [[noreturn]] void Fail(std::string_view what) const;

    std::unique_ptr<ByteSource> input_;
    Compression format_;
    std::string name_;
    std::unique_ptr<detail::Decoder> decoder_;
    std::unique_ptr<char[]> in_;
    std::size_t inAt_ = 0;   // of in_, the first byte not yet decoded
    std::size_t inEnd_ = 0;  // of in_, the end of what was read
    bool inputEnded_ = false;
    bool memberEnded_ = false;
    bool drained_ = true;        // the last Read left nothing decoded behind
    std::uint64_t read_ = 0;     // compressed bytes decoded
    std::uint64_t written_ = 0;  // decompressed bytes given out
    std::uint64_t members_ = 0;
};

}  // namespace tavrolin
