#include "engine/platform/curl/ContentDecoder.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

// Output per decoder call; also the most input one call is handed, so that a body of empty
// blocks (input without output) is spread over the budget too.
constexpr std::size_t kSlice = 64u * 1024u;

// Doubling while the body is small; past kDoublingBytes the whole cap at once. Its pages are
// touched only as the body fills them, where one more doubling would copy (and fault in) the
// body so far within a single poll: 16 MiB in one go is most of a frame.
constexpr std::size_t kDoublingBytes = 1u << 20;

std::size_t NextCapacity(std::size_t capacity, std::size_t needed, std::size_t cap) {
    const std::size_t next = capacity < kDoublingBytes ? std::max({capacity * 2, kSlice, needed}) : cap;
    return std::min(std::max(next, needed), cap);
}

std::string Lower(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

struct ContentDecoder::State {
    z_stream z{};
    bool zOpen = false;
    bool raw = false;  // deflate without its zlib wrapper, as some servers send it
    BrotliDecoderState* brotli = nullptr;
    std::size_t produced = 0;
    std::array<unsigned char, kSlice> scratch{};

    ~State() {
        if (zOpen) inflateEnd(&z);
        if (brotli) BrotliDecoderDestroyInstance(brotli);
    }
    bool OpenZlib(int windowBits) {
        if (zOpen) inflateEnd(&z);
        z = z_stream{};
        zOpen = inflateInit2(&z, windowBits) == Z_OK;
        return zOpen;
    }
};

ContentDecoder::Coding ContentDecoder::Parse(std::string_view contentEncoding) {
    const std::string value = Lower(contentEncoding);
    if (value.empty() || value == "identity") return Coding::Identity;
    if (value == "gzip" || value == "x-gzip") return Coding::Gzip;
    if (value == "deflate") return Coding::Deflate;
    if (value == "br") return Coding::Brotli;
    return Coding::Unknown;
}

ContentDecoder::ContentDecoder(Coding coding) : coding_(coding), state_(std::make_unique<State>()) {
    if (coding == Coding::Brotli) {
        state_->brotli = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    } else if (coding == Coding::Gzip) {
        state_->OpenZlib(15 + 16);
    } else if (coding == Coding::Deflate) {
        state_->OpenZlib(15);
    }
}

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Status ContentDecoder::Step(std::string& out, std::size_t budget, std::size_t cap, bool ended) {
    if (finished_) return Status::Done;
    State& s = *state_;
    if ((coding_ == Coding::Brotli && !s.brotli) || (coding_ != Coding::Brotli && !s.zOpen)) return Status::Damaged;
    std::size_t work = 0;
    while (work < budget) {
        const std::size_t inSize = std::min(Pending(), kSlice);
        const auto* in = reinterpret_cast<const unsigned char*>(input_.data()) + consumed_;
        std::size_t inLeft = inSize;
        std::size_t outLeft = kSlice;
        bool streamEnd = false;
        bool damaged = false;
        bool needsInput = false;
        if (coding_ == Coding::Brotli) {
            const std::uint8_t* nextIn = in;
            std::uint8_t* nextOut = s.scratch.data();
            const BrotliDecoderResult r =
                BrotliDecoderDecompressStream(s.brotli, &inLeft, &nextIn, &outLeft, &nextOut, nullptr);
            streamEnd = r == BROTLI_DECODER_RESULT_SUCCESS;
            damaged = r == BROTLI_DECODER_RESULT_ERROR;
            needsInput = r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
        } else {
            s.z.next_in = const_cast<unsigned char*>(in);
            s.z.avail_in = static_cast<uInt>(inSize);
            s.z.next_out = s.scratch.data();
            s.z.avail_out = static_cast<uInt>(kSlice);
            const int r = inflate(&s.z, Z_NO_FLUSH);
            inLeft = s.z.avail_in;
            outLeft = s.z.avail_out;
            if (r == Z_DATA_ERROR && coding_ == Coding::Deflate && !s.raw && s.produced == 0) {
                // Not zlib-wrapped: read it again as bare deflate.
                s.raw = true;
                consumed_ = 0;
                if (!s.OpenZlib(-15)) return Status::Damaged;
                continue;
            }
            streamEnd = r == Z_STREAM_END;
            damaged = r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR;
            needsInput = !streamEnd && !damaged && outLeft > 0;
        }
        const std::size_t used = inSize - inLeft;
        const std::size_t written = kSlice - outLeft;
        consumed_ += used;
        work += used + written;
        if (out.size() + written > cap) return Status::TooLarge;
        if (written > 0) {
            if (out.size() + written > out.capacity()) out.reserve(NextCapacity(out.capacity(), out.size() + written, cap));
            out.append(reinterpret_cast<const char*>(s.scratch.data()), written);
            s.produced += written;
        }
        if (damaged) return Status::Damaged;
        if (streamEnd) {
            finished_ = true;
            input_.clear();
            input_.shrink_to_fit();
            consumed_ = 0;
            return Status::Done;
        }
        if (needsInput && Pending() == 0) {
            // Every byte so far is decoded; a stream that stops here is cut short.
            if (ended) return Status::Damaged;
            if (consumed_ > 0) {
                input_.clear();
                consumed_ = 0;
            }
            return Status::More;
        }
        if (used == 0 && written == 0) return Status::Damaged;  // no progress: never spin
    }
    // Keep the held input from growing with what is already decoded.
    if (consumed_ >= kSlice * 16 && consumed_ * 2 >= input_.size()) {
        input_.erase(0, consumed_);
        consumed_ = 0;
    }
    return Status::More;
}

}  // namespace engine
