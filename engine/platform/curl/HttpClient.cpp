#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// A hostile or broken server must not make the game hold an unbounded answer in memory.
constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;
// Status lines, headers and chunked trailers together; curl's own header limit is per line and
// does not see trailers.
constexpr std::size_t kMaxHeaderBytes = 256u * 1024u;
// First body buffer when the length is unknown; doubling from it lands on kMaxBodyBytes exactly.
constexpr std::size_t kFirstBodyBytes = 64u * 1024u;

using Clock = std::chrono::steady_clock;

bool clientStarted = false;  // curl starts with the first request, not with the game

struct ClientState {
    CURLM* multi = nullptr;
    std::uint8_t maxPerServer = 0;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds requestTimeout{0};
    std::unordered_map<CURL*, std::shared_ptr<HttpRequest>> active;
    std::vector<std::shared_ptr<HttpRequest>> done;  // finished, callback not yet run
    bool polling = false;

    ClientState() {
        clientStarted = true;
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~ClientState();
};

ClientState& State() {
    static ClientState state;
    return state;
}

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

struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::unique_ptr<HttpResponse> response = std::make_unique<HttpResponse>();
    bool connected = false;           // set once the connection stands, to tell the two time-outs apart
    Clock::time_point connectedAt{};  // the request time-out counts from here, not from the queue
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    std::size_t headerBytes = 0;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string& body = self->response->body;
        const size_t needed = body.size() + bytes;
        if (needed > kMaxBodyBytes) {
            self->bodyTooLarge = true;
            return 0;
        }
        if (needed > body.capacity()) {
            // The announced length is taken once (it is the encoded length when compressed);
            // after that the buffer doubles but never past the cap, so it holds at most the cap.
            size_t next = std::max(body.capacity() * 2, kFirstBodyBytes);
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
            const auto first = line.find(' ');
            const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
            if (second != std::string::npos) self->response->statusText = line.substr(second + 1);
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            const auto start = value.find_first_not_of(" \t");
            value = start == std::string::npos ? std::string() : value.substr(start);
            self->response->headers.emplace_back(line.substr(0, colon), std::move(value));
        }
        return bytes;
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

const char* ToString(HttpRequestState state) {
    switch (state) {
        case HttpRequestState::Initial:
            return "Initial";
        case HttpRequestState::Processing:
            return "Processing";
        case HttpRequestState::Finished:
            return "Finished";
        case HttpRequestState::Error:
            return "Error";
        case HttpRequestState::Aborted:
            return "Aborted";
        case HttpRequestState::ConnectionTimedOut:
            return "ConnectionTimedOut";
        case HttpRequestState::TimedOut:
            return "TimedOut";
    }
    return "Unknown";
}

HttpRequest::HttpRequest(std::string url, HttpMethod method, FinishedCallback onFinished)
    : url_(std::move(url)), method_(method), onFinished_(std::move(onFinished)) {}

HttpRequest::~HttpRequest() = default;

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string url, HttpMethod method, FinishedCallback onFinished) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), method, std::move(onFinished)));
}

void HttpRequest::AddHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::Send() {
    if (state_ != HttpRequestState::Initial) throw InvalidOperationException("The request was already sent: " + url_);
    HttpClient::Start(shared_from_this());
}

void HttpRequest::Abort() {
    if (state_ == HttpRequestState::Initial) {
        state_ = HttpRequestState::Aborted;  // never sent, so nothing to report
        return;
    }
    if (state_ == HttpRequestState::Processing) {
        HttpClient::Stop(*this);
        return;
    }
    // Done but not yet reported: the caller gave up on it, so its result no longer stands.
    if (!reported_ && state_ != HttpRequestState::Aborted) {
        state_ = HttpRequestState::Aborted;
        exception_.clear();
        response_.reset();
    }
}

bool HttpRequest::IsDone() const {
    return state_ != HttpRequestState::Initial && state_ != HttpRequestState::Processing;
}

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
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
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

    for (const auto& [name, value] : r.headers_) {
        transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
    }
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

void HttpClient::Poll() {
    if (!clientStarted) return;
    auto& s = State();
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
            request->response_ = std::move(transfer.response);
            request->state_ = HttpRequestState::Finished;
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            request->state_ = transfer.connected ? HttpRequestState::TimedOut : HttpRequestState::ConnectionTimedOut;
        } else {
            request->state_ = HttpRequestState::Error;
            if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                request->exception_ = "The response body is larger than the client accepts";
            } else if (transfer.headersTooLarge) {
                request->exception_ = "The response headers and trailers are larger than the client accepts";
            } else {
                request->exception_ = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(result);
            }
        }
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

    while (!s.done.empty()) {
        auto batch = std::move(s.done);
        s.done.clear();
        for (auto& request : batch) {
            if (request->reported_) continue;
            request->reported_ = true;
            if (!request->onFinished_) continue;
            try {
                request->onFinished_(*request, request->response_.get());
            } catch (const std::exception& e) {
                Log::Error(std::string("HttpRequest finished callback failed: ") + e.what());
            }
        }
    }
}

void HttpClient::Shutdown() {
    auto& s = State();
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
