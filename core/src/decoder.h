#pragma once
// The seam between DecompressingSource and the libraries of the formats: one
// Decoder per format, each in its file, made by the factory of its format.

#include <cstddef>
#include <memory>

#include "tavrolin/compression.h"

namespace tavrolin::detail {

class Decoder {
public:
    enum class Result {
        Going,        // more input or more room may give more
        MemberEnd,    // a member (a gzip member, a bzip2 stream, an xz stream, a zstd frame) ended whole
        Corrupt,      // the bytes are not of the format
        OutOfMemory,  // the library could not get, or may not take, the memory the data asks for
    };
    struct Step {
        std::size_t used = 0;  // of the input
        std::size_t made = 0;  // into the output
        Result result = Result::Going;
    };

    virtual ~Decoder() = default;
    // Decodes what it can of `in` into `out`. `last`: no input follows `in`.
    virtual Step Decode(const char* in, std::size_t inSize, char* out, std::size_t outSize, bool last) = 0;
    // Ready for the member after one that ended.
    virtual void Restart() = 0;
};

// The decoder of `format` (not None). Throws std::bad_alloc when the library
// cannot set one up.
std::unique_ptr<Decoder> MakeDecoder(Compression format);
std::unique_ptr<Decoder> MakeGzipDecoder();
std::unique_ptr<Decoder> MakeBzip2Decoder();
std::unique_ptr<Decoder> MakeXzDecoder();
std::unique_ptr<Decoder> MakeZstdDecoder();

}  // namespace tavrolin::detail
