// zstd frames, through libzstd.

#include <zstd.h>
#include <zstd_errors.h>

#include <new>

#include "decoder.h"

namespace tavrolin::detail {

namespace {

class ZstdDecoder final : public Decoder {
public:
    // libzstd's default window limit (128 MiB) stays: a frame that asks for
    // more (zstd --long=31) is refused rather than given the memory.
    ZstdDecoder() : stream_(ZSTD_createDStream()) {
        if (stream_ == nullptr) throw std::bad_alloc();
    }
    ~ZstdDecoder() override { ZSTD_freeDStream(stream_); }
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    Step Decode(const char* in, std::size_t inSize, char* out, std::size_t outSize, bool /*last*/) override {
        ZSTD_inBuffer input{in, inSize, 0};
        ZSTD_outBuffer output{out, outSize, 0};
        const std::size_t rc = ZSTD_decompressStream(stream_, &output, &input);
        Step step{input.pos, output.pos, Result::Going};
        if (ZSTD_isError(rc)) {
            const ZSTD_ErrorCode code = ZSTD_getErrorCode(rc);
            step.result = code == ZSTD_error_memory_allocation || code == ZSTD_error_frameParameter_windowTooLarge
                              ? Result::OutOfMemory
                              : Result::Corrupt;
        } else if (rc == 0) {
            step.result = Result::MemberEnd;  // a frame decoded and flushed whole
        }
        return step;
    }

    // The stream starts on the next frame by itself.
    void Restart() override {}

private:
    ZSTD_DStream* stream_;
};

}  // namespace

std::unique_ptr<Decoder> MakeZstdDecoder() { return std::make_unique<ZstdDecoder>(); }

}  // namespace tavrolin::detail
