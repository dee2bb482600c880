// gzip members, through zlib.

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

#include "decoder.h"

namespace tavrolin::detail {

namespace {

class GzipDecoder final : public Decoder {
public:
    GzipDecoder() {
        // 16 + the largest window: a gzip header and trailer, no zlib or raw data.
        if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
    }
    ~GzipDecoder() override { inflateEnd(&stream_); }
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    Step Decode(const char* in, std::size_t inSize, char* out, std::size_t outSize, bool /*last*/) override {
        const auto inCount = static_cast<uInt>(std::min<std::size_t>(inSize, UINT_MAX));
        const auto outCount = static_cast<uInt>(std::min<std::size_t>(outSize, UINT_MAX));
        // zlib takes a non-const pointer but does not write through it.
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        stream_.avail_in = inCount;
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = outCount;
        const int rc = inflate(&stream_, Z_NO_FLUSH);
        Step step{inCount - stream_.avail_in, outCount - stream_.avail_out, Result::Going};
        switch (rc) {
        case Z_OK:
        case Z_BUF_ERROR: break;  // no progress this time: the caller tells a cut stream
        case Z_STREAM_END: step.result = Result::MemberEnd; break;
        case Z_MEM_ERROR: step.result = Result::OutOfMemory; break;
        default: step.result = Result::Corrupt;  // Z_DATA_ERROR, Z_NEED_DICT, Z_STREAM_ERROR
        }
        return step;
    }

    void Restart() override { inflateReset(&stream_); }

private:
    z_stream stream_{};
};

}  // namespace

std::unique_ptr<Decoder> MakeGzipDecoder() { return std::make_unique<GzipDecoder>(); }

}  // namespace tavrolin::detail
