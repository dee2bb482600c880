// Decompression over any ByteSource: the input read in blocks, each member
// decoded by the format's Decoder, the counts kept for the messages.

#include "tavrolin/decompressing_source.h"

#include <stdexcept>

#include "decoder.h"
#include "tavrolin/errors.h"

namespace tavrolin {

namespace {
// The compressed bytes read at once: a few reads per decompressed block.
constexpr std::size_t kInputBytes = std::size_t{128} << 10;
}  // namespace

namespace detail {
std::unique_ptr<Decoder> MakeDecoder(Compression format) {
    switch (format) {
    case Compression::None: break;
    case Compression::Gzip: return MakeGzipDecoder();
    case Compression::Bzip2: return MakeBzip2Decoder();
    case Compression::Xz: return MakeXzDecoder();
    case Compression::Zstd: return MakeZstdDecoder();
    }
    // Only None, or a value outside the enum, gets here.
    throw std::invalid_argument("no decoder for plain bytes");
}
}  // namespace detail

// MakeDecoder throws for None, so no source can be made for plain bytes.
DecompressingSource::DecompressingSource(std::unique_ptr<ByteSource> input, Compression format, std::string name)
    : input_(std::move(input)),
      format_(format),
      name_(std::move(name)),
      decoder_(detail::MakeDecoder(format)),
      in_(new char[kInputBytes]) {}

// Defined here, where decoder.h makes Decoder a complete type, as its unique_ptr needs to delete
// it.
DecompressingSource::~DecompressingSource() = default;

// Loops until a decoding step makes output and returns that at once, often less than `size`. Apart
// from an empty request, 0 means the input ended after a whole member; errors are thrown by Fail.
std::size_t DecompressingSource::Read(char* out, std::size_t size) {
    using Result = detail::Decoder::Result;
    if (size == 0) return 0;
    for (;;) {
        // A new block overwrites in_, so it is read only once the decoder has used up the old one.
        // A read of 0 bytes marks the end for good.
        if (inAt_ == inEnd_ && !inputEnded_) {
            inAt_ = 0;
            inEnd_ = input_->Read(in_.get(), kInputBytes);
            inputEnded_ = inEnd_ == 0;
        }
        if (memberEnded_) {
            if (inAt_ == inEnd_) {
                if (inputEnded_) return 0;
                continue;  // read on: another member may follow
            }
            // Restarting waits until another byte is there; otherwise the end of the input after a
            // whole member would look like a member cut short.
            decoder_->Restart();
            memberEnded_ = false;
        }
        const detail::Decoder::Step step = decoder_->Decode(in_.get() + inAt_, inEnd_ - inAt_, out, size, inputEnded_);
        // Counted before the result is looked at, so that Fail's message includes the failing
        // step.
        inAt_ += step.used;
        read_ += step.used;
        written_ += step.made;
        switch (step.result) {
        case Result::Going: break;
        case Result::MemberEnd:
            memberEnded_ = true;
            ++members_;
            break;
        // Fail throws, so this case does not run into the next.
        case Result::Corrupt: Fail(" data is corrupt");
        case Result::OutOfMemory: Fail(" data needs more memory than it may have");
        }
        if (step.made > 0) {
            // A full buffer may mean the decoder holds more output; room left over means it had
            // none to add for now.
            drained_ = step.made < size;
            return step.made;
        }
        // The input is over inside a member, and a step told so made nothing more.
        if (!memberEnded_ && inputEnded_ && inAt_ == inEnd_ && step.used == 0) Fail(" data is cut short");
    }
}

bool DecompressingSource::WouldWait() const {
    // True only when the next Read would have to turn to the input first, and the input itself
    // would wait.
    return drained_ && inAt_ == inEnd_ && !inputEnded_ && input_->WouldWait();
}

void DecompressingSource::Fail(std::string_view what) const {
    std::string text = name_ == "-" ? std::string("Cannot read standard input")
                                    : FormatMessage("Cannot read file %s", name_);
    text += ": the ";
    text += CompressionName(format_);
    text += what;
    text += " (";
    // read_ counts the bytes the decoder used, not those still lying in in_.
    text += std::to_string(read_);
    text += " compressed bytes read, ";
    text += std::to_string(written_);
    text += " decompressed bytes written)";
    throw EDecompressError(std::move(text));
}

}  // namespace tavrolin
