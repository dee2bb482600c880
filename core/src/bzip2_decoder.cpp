// bzip2 streams, through libbz2.

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <new>

#include "decoder.h"

namespace tavrolin::detail {

namespace {

class Bzip2Decoder final : public Decoder {
public:
    Bzip2Decoder() { Start(); }
    ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&stream_); }
    Bzip2Decoder(const Bzip2Decoder&) = delete;
    Bzip2Decoder& operator=(const Bzip2Decoder&) = delete;

    Step Decode(const char* in, std::size_t inSize, char* out, std::size_t outSize, bool /*last*/) override {
        const auto inCount = static_cast<unsigned>(std::min<std::size_t>(inSize, UINT_MAX));
        const auto outCount = static_cast<unsigned>(std::min<std::size_t>(outSize, UINT_MAX));
        // libbz2 takes a non-const pointer but does not write through it.
        stream_.next_in = const_cast<char*>(in);
        stream_.avail_in = inCount;
        stream_.next_out = out;
        stream_.avail_out = outCount;
        const int rc = BZ2_bzDecompress(&stream_);
        Step step{inCount - stream_.avail_in, outCount - stream_.avail_out, Result::Going};
        switch (rc) {
        case BZ_OK: break;
        case BZ_STREAM_END: step.result = Result::MemberEnd; break;
        case BZ_MEM_ERROR: step.result = Result::OutOfMemory; break;
        default: step.result = Result::Corrupt;  // BZ_DATA_ERROR, BZ_DATA_ERROR_MAGIC, BZ_PARAM_ERROR
        }
        return step;
    }

    // libbz2 has no reset: a stream ended is set up anew.
    void Restart() override {
        BZ2_bzDecompressEnd(&stream_);
        stream_ = {};
        Start();
    }

private:
    void Start() {
        // Not the small mode: it decompresses at half the speed to save 2 MB.
        if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK) throw std::bad_alloc();
    }

    bz_stream stream_{};
};

}  // namespace

std::unique_ptr<Decoder> MakeBzip2Decoder() { return std::make_unique<Bzip2Decoder>(); }

}  // namespace tavrolin::detail
