// xz streams, through liblzma.

#include <lzma.h>

#include <cstdint>
#include <new>

#include "decoder.h"

namespace tavrolin::detail {

namespace {

// xz -9 asks for 65 MiB to decompress; a header that asks for more than this
// is refused rather than given the memory.
constexpr std::uint64_t kMemoryLimit = std::uint64_t{256} << 20;

class XzDecoder final : public Decoder {
public:
    XzDecoder() {
        // Concatenated streams and the padding between them are read by
        // liblzma itself: the end comes only with LZMA_FINISH.
        if (lzma_stream_decoder(&stream_, kMemoryLimit, LZMA_CONCATENATED) != LZMA_OK) throw std::bad_alloc();
    }
    ~XzDecoder() override { lzma_end(&stream_); }
    XzDecoder(const XzDecoder&) = delete;
    XzDecoder& operator=(const XzDecoder&) = delete;

    Step Decode(const char* in, std::size_t inSize, char* out, std::size_t outSize, bool last) override {
        stream_.next_in = reinterpret_cast<const std::uint8_t*>(in);
        stream_.avail_in = inSize;
        stream_.next_out = reinterpret_cast<std::uint8_t*>(out);
        stream_.avail_out = outSize;
        const lzma_ret rc = lzma_code(&stream_, last ? LZMA_FINISH : LZMA_RUN);
        Step step{inSize - stream_.avail_in, outSize - stream_.avail_out, Result::Going};
        switch (rc) {
        case LZMA_OK:
        case LZMA_BUF_ERROR: break;  // no progress: the caller tells a cut stream
        case LZMA_STREAM_END: step.result = Result::MemberEnd; break;
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR: step.result = Result::OutOfMemory; break;
        default: step.result = Result::Corrupt;  // LZMA_FORMAT_ERROR, LZMA_DATA_ERROR, LZMA_OPTIONS_ERROR ...
        }
        return step;
    }

    // The end is the end of all the input (see above): nothing follows it.
    void Restart() override {}

private:
    lzma_stream stream_ = LZMA_STREAM_INIT;
};

}  // namespace

std::unique_ptr<Decoder> MakeXzDecoder() { return std::make_unique<XzDecoder>(); }

}  // namespace tavrolin::detail
