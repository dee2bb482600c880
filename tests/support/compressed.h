#pragma once
// Bytes compressed in each format the inputs may come in, made with the
// formats' own libraries, for the tests of the decompressing reader.

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "tavrolin/compression.h"

namespace tavrolin::testing {

// One member (a gzip member, a bzip2 or xz stream, a zstd frame) holding `text`;
// light presets, so that a fuzzer making many stays fast.
inline std::string Compressed(Compression format, std::string_view text) {
    std::string out;
    switch (format) {
    case Compression::None: return std::string(text);
    case Compression::Gzip: {
        z_stream z{};
        if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) break;
        out.resize(deflateBound(&z, text.size()) + 32);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        if (rc != Z_STREAM_END) break;
        return out;
    }
    case Compression::Bzip2: {
        out.resize(text.size() + text.size() / 100 + 600);
        auto size = static_cast<unsigned>(out.size());
        if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(text.data()),
                                     static_cast<unsigned>(text.size()), 1, 0, 0) != BZ_OK)
            break;
        out.resize(size);
        return out;
    }
    case Compression::Xz: {
        out.resize(lzma_stream_buffer_bound(text.size()));
        std::size_t size = 0;
        if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()),
                                    text.size(), reinterpret_cast<std::uint8_t*>(out.data()), &size,
                                    out.size()) != LZMA_OK)
            break;
        out.resize(size);
        return out;
    }
    case Compression::Zstd: {
        out.resize(ZSTD_compressBound(text.size()));
        const std::size_t size = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3);
        if (ZSTD_isError(size)) break;
        out.resize(size);
        return out;
    }
    }
    throw std::runtime_error("cannot compress the test's bytes");
}

}  // namespace tavrolin::testing
