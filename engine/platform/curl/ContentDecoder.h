#pragma once
// Decodes a compressed answer body (gzip, deflate, br) a slice at a time. The client does this
// itself rather than letting the transport do it: a few kilobytes of a hostile body can expand
// to the whole body cap, and decoding that in one go stalls a frame. Step decodes at most a
// budget of output bytes per call, so the work of one answer is spread over frames.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ContentDecoder {
public:
    // Unknown: a coding the client did not ask for, or more than one.
    enum class Coding { Identity, Gzip, Deflate, Brotli, Unknown };
    enum class Status { More, Done, Damaged, TooLarge };

    // The coding of a Content-Encoding value (case and spaces aside; empty is Identity).
    static Coding Parse(std::string_view contentEncoding);
    // The value of the Accept-Encoding header the client sends: the codings it decodes.
    static constexpr const char* ACCEPTED = "gzip, deflate, br";

    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Encoded bytes as they arrive; kept until decoded.
    void Feed(const char* data, std::size_t size) {
        if (!finished_) input_.append(data, size);
    }
    std::size_t Pending() const { return input_.size() - consumed_; }

    // Decodes into `out`, at most `budget` more bytes, never letting `out` pass `cap`. `ended`:
    // every encoded byte has arrived, so a stream that stops short is damaged.
    Status Step(std::string& out, std::size_t budget, std::size_t cap, bool ended);

private:
    struct State;
    Coding coding_;
    std::unique_ptr<State> state_;
    std::string input_;
    std::size_t consumed_ = 0;
    bool finished_ = false;
};

}  // namespace engine
