// The HTTP client over libcurl's multi interface, polled from the frame loop. Sections, in order:
//   limits and state  the caps on what a server may send, curl's shared state
//   transfer          one request's easy handle, its buffers and callbacks
//   requests          a request's construction (the rest is engine/platform/HttpRequest.cpp)
//   client            the connection cap, starting and stopping transfers
//   polling           Poll delivers finished requests and decodes bodies; Shutdown, Wait, deadlines
//
// Compressed bodies are decoded here (ContentDecoder), not by curl, a budget per answer and
// poll: a few kilobytes of gzip or brotli can expand to the whole body cap.
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/curl/ContentDecoder.h"

namespace engine {

// ---- limits and state ---------------------------------------------------------------------------

namespace {

// A hostile or broken server must not make the game hold an unbounded answer in memory.
constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;
// Status lines, headers and chunked trailers together; curl's own header limit is per line and
// does not see trailers.
constexpr std::size_t kMaxHeaderBytes = 256u * 1024u;
// curl's own limit on one header or trailer line (CURL_MAX_HTTP_HEADER); it reports a longer
// line as out of memory.
constexpr std::size_t kMaxHeaderLineBytes = 100u * 1024u;
// First body buffer when the length is unknown, and where doubling it gives way to the cap.
constexpr std::size_t kFirstBodyBytes = 64u * 1024u;
constexpr std::size_t kDoublingBytes = 1024u * 1024u;
// Encoded bytes plus decoded bytes one answer may take per Poll: about a millisecond or two of
// inflating, so no frame waits on a hostile body (bench/network measures it).
constexpr std::size_t kDecodeBytesPerPoll = 512u * 1024u;

const std::string kHeadersTooLarge = "The response headers and trailers are larger than the client accepts (" +
                                     std::to_string(kMaxHeaderBytes / 1024) + " KiB in all, " +
                                     std::to_string(kMaxHeaderLineBytes / 1024) + " KiB a line)";
const std::string kBodyTooLarge = "The response body is larger than the client accepts (" +
                                  std::to_string(kMaxBodyBytes / (1024 * 1024)) + " MiB)";

using Clock = std::chrono::steady_clock;

// Outlives Reset. Curl starts with the first request, not with the game: Poll and Shutdown
// look for the state without making it.
struct ClientState {
    static constexpr Lifetime lifetime = Lifetime::Process;
    CURLM* multi = nullptr;
    std::uint8_t maxPerServer = 0;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds requestTimeout{0};
    std::unordered_map<CURL*, std::shared_ptr<HttpRequest>> active;
    std::vector<std::shared_ptr<HttpRequest>> done;  // finished, callback not yet run
    bool polling = false;

    ClientState() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~ClientState();
};

ClientState& State() { return Context().Get<ClientState>(); }

// Loopback never goes through a proxy, whatever the environment says.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ",";
            list += value;
            break;
        }
    }
    return list;
}

}  // namespace

// ---- transfer -----------------------------------------------------------------------------------

struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::unique_ptr<HttpResponse> response = std::make_unique<HttpResponse>();
    bool connected = false;           // set once the connection stands, to tell the two time-outs apart
    Clock::time_point connectedAt{};  // the request time-out counts from here, not from the queue
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    bool lengthsConflict = false;
    bool unknownCoding = false;
    std::size_t headerBytes = 0;
    // Of the current header block: the body's length as first stated, its content coding.
    std::string contentLength;
    std::string contentEncoding;
    bool bodyStarted = false;
    // Set for a compressed body with its first byte; decoded in Poll.
    std::unique_ptr<ContentDecoder> decoder;
    std::size_t encodedBytes = 0;
    bool received = false;  // curl is done with it; only decoding is left

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (!self->bodyStarted) {
            self->bodyStarted = true;
            const auto coding = ContentDecoder::Parse(self->contentEncoding);
            if (coding == ContentDecoder::Coding::Unknown) {
                self->unknownCoding = true;
                return 0;
            }
            if (coding != ContentDecoder::Coding::Identity) self->decoder = std::make_unique<ContentDecoder>(coding);
        }
        if (self->decoder) {
            // Held as it came; Poll decodes it a slice at a time.
            self->encodedBytes += bytes;
            if (self->encodedBytes > kMaxBodyBytes) {
                self->bodyTooLarge = true;
                return 0;
            }
            self->decoder->Feed(data, bytes);
            return bytes;
        }
        std::string& body = self->response->body;
        const size_t needed = body.size() + bytes;
        if (needed > kMaxBodyBytes) {
            self->bodyTooLarge = true;
            return 0;
        }
        if (needed > body.capacity()) {
            // The announced length is taken once; after that the buffer doubles up to
            // kDoublingBytes and then takes the cap at once (its pages are touched only as the
            // body fills them, where a doubling copies the body so far within one poll).
            size_t next = body.capacity() < kDoublingBytes ? std::max(body.capacity() * 2, kFirstBodyBytes) : kMaxBodyBytes;
            if (body.empty()) {
                curl_off_t announced = -1;
                curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
                if (announced > 0) next = static_cast<size_t>(std::min<curl_off_t>(announced, kMaxBodyBytes));
            }
            body.reserve(std::min(std::max(next, needed), kMaxBodyBytes));
        }
        body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        self->headerBytes += bytes;
        if (self->headerBytes > kMaxHeaderBytes) {
            self->headersTooLarge = true;
            return 0;  // stops the transfer, and with it curl's own copy of the lines
        }
        std::string line(data, bytes);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after 100 Continue or a redirect) starts a new header block.
            self->response->headers.clear();
            self->response->statusText.clear();
            self->contentLength.clear();
            self->contentEncoding.clear();
            const auto first = line.find(' ');
            const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
            if (second != std::string::npos) self->response->statusText = line.substr(second + 1);
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            const auto start = value.find_first_not_of(" \t");
            value = start == std::string::npos ? std::string() : value.substr(start);
            const std::string name = line.substr(0, colon);
            if (!self->bodyStarted && !self->NoteHeader(name, value)) return 0;
            self->response->headers.emplace_back(name, std::move(value));
        }
        return bytes;
    }

    // Content-Length stated twice (or as a list) must say one length: a body whose end two
    // parties read differently is refused. Chained codings are kept for the check at the body.
    bool NoteHeader(const std::string& name, const std::string& value) {
        if (curl_strequal(name.c_str(), "Content-Encoding")) {
            contentEncoding += contentEncoding.empty() ? value : ", " + value;
        } else if (curl_strequal(name.c_str(), "Content-Length")) {
            std::size_t at = 0;
            while (at <= value.size()) {
                const std::size_t comma = std::min(value.find(',', at), value.size());
                std::string one = value.substr(at, comma - at);
                const auto first = one.find_first_not_of(" \t");
                one = first == std::string::npos ? std::string() : one.substr(first, one.find_last_not_of(" \t") - first + 1);
                if (contentLength.empty()) contentLength = one;
                if (one != contentLength) {
                    lengthsConflict = true;
                    return false;
                }
                at = comma + 1;
            }
        }
        return true;
    }

    static int OnConnected(void* user, char*, char*, int, int) {
        auto* self = static_cast<Transfer*>(user);
        if (!self->connected) self->connectedAt = Clock::now();
        self->connected = true;
        return CURL_PREREQFUNC_OK;
    }
};

namespace {

ClientState::~ClientState() {
    HttpClient::Shutdown();
    curl_multi_cleanup(multi);
    curl_global_cleanup();
}

}  // namespace

// ---- requests -----------------------------------------------------------------------------------

HttpRequest::HttpRequest(std::string url, HttpMethod method, FinishedCallback onFinished)
    : url_(std::move(url)), method_(method), onFinished_(std::move(onFinished)) {}

HttpRequest::~HttpRequest() = default;

// ---- client -------------------------------------------------------------------------------------

void HttpClient::SetMaxConnectionPerServer(std::uint8_t count) {
    auto& s = State();
    s.maxPerServer = count;
    curl_multi_setopt(s.multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(count));
}
std::uint8_t HttpClient::MaxConnectionPerServer() { return State().maxPerServer; }
void HttpClient::SetConnectTimeout(std::chrono::milliseconds timeout) { State().connectTimeout = timeout; }
std::chrono::milliseconds HttpClient::ConnectTimeout() { return State().connectTimeout; }
void HttpClient::SetRequestTimeout(std::chrono::milliseconds timeout) { State().requestTimeout = timeout; }
std::chrono::milliseconds HttpClient::RequestTimeout() { return State().requestTimeout; }
std::size_t HttpClient::ActiveCount() { return State().active.size() + State().done.size(); }

void HttpClient::Start(const std::shared_ptr<HttpRequest>& request) {
    auto& s = State();
    auto transfer = std::make_unique<HttpRequest::Transfer>();
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    HttpRequest& r = *request;

    curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, NoProxyList().c_str());
    // The client decodes bodies itself (see Poll); curl passes them on as they came.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // The connect time-out runs from when the request leaves the per-server queue. The request
    // time-out is kept here, from when the request got its connection (see Poll): curl's own
    // counts the time spent queued behind other requests.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpRequest::Transfer::OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());

    bool acceptsEncoding = false;
    for (const auto& [name, value] : r.headers_) {
        transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
        acceptsEncoding = acceptsEncoding || curl_strequal(name.c_str(), "Accept-Encoding");
    }
    if (!acceptsEncoding)
        transfer->headerList = curl_slist_append(transfer->headerList,
                                                 (std::string("Accept-Encoding: ") + ContentDecoder::ACCEPTED).c_str());
    if (r.method_ == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.rawData_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.rawData_.data());
        // The backend answers at once; waiting for 100 Continue only adds a round trip.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    r.transfer_ = std::move(transfer);
    r.state_ = HttpRequestState::Processing;
    r.requestTimeout_ = s.requestTimeout;
    if (curl_multi_add_handle(s.multi, easy) != CURLM_OK) {
        r.transfer_.reset();
        r.state_ = HttpRequestState::Error;
        r.exception_ = "The HTTP client could not start the request";
        s.done.push_back(request);
        return;
    }
    s.active.emplace(easy, request);
}

void HttpClient::Stop(HttpRequest& request) {
    auto& s = State();
    CURL* easy = request.transfer_ ? request.transfer_->easy : nullptr;
    auto it = s.active.find(easy);
    if (it == s.active.end()) return;
    auto keep = it->second;
    curl_multi_remove_handle(s.multi, easy);
    s.active.erase(it);
    request.transfer_.reset();
    request.state_ = HttpRequestState::Aborted;
    s.done.push_back(std::move(keep));
}

// ---- polling ------------------------------------------------------------------------------------

void HttpClient::Poll() {
    ClientState* started = Context().Find<ClientState>();
    if (!started) return;
    auto& s = *started;
    if (s.polling) return;                           // a callback polling again would re-enter delivery
    if (s.active.empty() && s.done.empty()) return;  // the frame loop polls even when idle
    s.polling = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{s.polling};

    int running = 0;
    curl_multi_perform(s.multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(s.multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto it = s.active.find(easy);
        if (it == s.active.end()) continue;
        auto request = it->second;
        auto& transfer = *request->transfer_;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            transfer.response->statusCode = static_cast<int>(status);
            if (transfer.decoder) {
                // Received; the decoding below finishes it over the next polls.
                transfer.received = true;
                curl_multi_remove_handle(s.multi, easy);
                continue;
            }
            request->response_ = std::move(transfer.response);
            request->state_ = HttpRequestState::Finished;
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            request->state_ = transfer.connected ? HttpRequestState::TimedOut : HttpRequestState::ConnectionTimedOut;
        } else {
            request->state_ = HttpRequestState::Error;
            if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                request->exception_ = kBodyTooLarge;
            } else if (transfer.headersTooLarge || result == CURLE_OUT_OF_MEMORY) {
                // curl refuses a line over its own limit as "out of memory".
                request->exception_ = kHeadersTooLarge;
            } else if (transfer.lengthsConflict) {
                request->exception_ = "The response states conflicting Content-Length values";
            } else if (transfer.unknownCoding) {
                request->exception_ = "The response body is in a content coding the client did not ask for";
            } else {
                request->exception_ = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(result);
            }
        }
        curl_multi_remove_handle(s.multi, easy);
        s.active.erase(it);
        request->transfer_.reset();
        s.done.push_back(std::move(request));
    }

    // Compressed bodies: a budget of decoding per answer and poll.
    std::vector<CURL*> decoded;
    for (const auto& [easy, request] : s.active) {
        auto& transfer = *request->transfer_;
        if (!transfer.decoder) continue;
        if (!transfer.received && transfer.decoder->Pending() == 0) continue;
        const auto status = transfer.decoder->Step(transfer.response->body, kDecodeBytesPerPoll, kMaxBodyBytes,
                                                   transfer.received);
        if (status == ContentDecoder::Status::More) continue;
        if (status == ContentDecoder::Status::Done && !transfer.received) continue;  // the rest is ignored
        if (status == ContentDecoder::Status::Done) {
            request->response_ = std::move(transfer.response);
            request->state_ = HttpRequestState::Finished;
        } else {
            request->state_ = HttpRequestState::Error;
            request->exception_ = status == ContentDecoder::Status::TooLarge
                                      ? kBodyTooLarge
                                      : "The response body cannot be decoded: it is damaged or cut short";
        }
        decoded.push_back(easy);
    }
    for (CURL* easy : decoded) {
        auto it = s.active.find(easy);
        auto request = it->second;
        curl_multi_remove_handle(s.multi, easy);
        s.active.erase(it);
        request->transfer_.reset();
        s.done.push_back(std::move(request));
    }

    // Requests whose connection has stood longer than the request time-out.
    const auto now = Clock::now();
    std::vector<CURL*> late;
    for (const auto& [easy, request] : s.active) {
        if (Deadline(*request) <= now) late.push_back(easy);
    }
    for (CURL* easy : late) {
        auto it = s.active.find(easy);
        auto request = it->second;
        curl_multi_remove_handle(s.multi, easy);
        s.active.erase(it);
        request->transfer_.reset();
        request->state_ = HttpRequestState::TimedOut;
        s.done.push_back(std::move(request));
    }

    ReportFinished(s.done);
}

void HttpClient::Shutdown() {
    ClientState* started = Context().Find<ClientState>();
    if (!started) return;
    auto& s = *started;
    for (auto& [easy, request] : s.active) {
        curl_multi_remove_handle(s.multi, easy);
        request->transfer_.reset();
        request->state_ = HttpRequestState::Aborted;
    }
    s.active.clear();
    s.done.clear();
}

void HttpClient::Wait(std::chrono::milliseconds atMost) {
    auto& s = State();
    if (!s.done.empty()) return;
    for (const auto& [easy, request] : s.active)
        if (request->transfer_->received) return;  // decoding left: the next poll has work
    // Wake for the nearest request time-out too: curl does not know about it.
    const auto now = Clock::now();
    auto wait = atMost;
    for (const auto& [easy, request] : s.active) {
        const auto deadline = Deadline(*request);
        if (deadline == Clock::time_point::max()) continue;
        wait = std::min(
            wait, std::chrono::ceil<std::chrono::milliseconds>(std::max(deadline - now, Clock::duration::zero())));
    }
    curl_multi_poll(s.multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
}

std::chrono::steady_clock::time_point HttpClient::Deadline(const HttpRequest& request) {
    const auto* transfer = request.transfer_.get();
    if (!transfer || !transfer->connected || request.requestTimeout_.count() <= 0) return Clock::time_point::max();
    return transfer->connectedAt + request.requestTimeout_;
}

}  // namespace engine
