// The HTTP client of the browser build, over the page's fetch(). The seam and the rules are
// the desktop client's (engine/platform/HttpClient.h): the same body and header caps, the
// per-server connection limit (kept here, as a queue per origin), the two time-outs, callbacks
// only from Poll(). What a page cannot see is said where it differs: fetch reports no
// connection, so the connect time-out runs until the answer's headers arrive and the request
// time-out from when the request left the queue.
//
// Sections, in order:
//   the page  the fetch calls in JavaScript
//   flights   origins, results, the queue per origin, dispatch and landing
//   requests  a request's construction (the rest is engine/platform/HttpRequest.cpp)
//   client    the caps and time-outs, starting and stopping transfers
//   polling   Poll delivers finished requests; Shutdown, deadlines, the page's answer
#include "engine/platform/HttpClient.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <deque>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

// ---- the page -----------------------------------------------------------------------------------

namespace {

// As on the desktop: a hostile or broken server must not make the game hold an unbounded answer.
constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;
constexpr std::size_t kMaxHeaderBytes = 256u * 1024u;

// What the page's side reports: the numbers of HttpRequestState it ends a transfer with.
enum class Outcome { Finished = 0, Error = 1, ConnectionTimedOut = 2, TimedOut = 3 };

// clang-format off
EM_JS(void, StartFetch, (int id, const char* url, int post, const char* headersJson, const char* body, int bodyLength,
                         int connectTimeoutMs, int requestTimeoutMs, double maxBody, double maxHeaders), {
    const transfers = Module.httpTransfers || (Module.httpTransfers = new Map());
    const controller = new AbortController();
    const t = { controller: controller, timer: 0, connectTimer: 0, outcome: null, error: "" };
    transfers.set(id, t);
    function stop(outcome, error) {
        if (t.outcome !== null) return;
        t.outcome = outcome;
        t.error = error;
        controller.abort();
    }
    if (connectTimeoutMs > 0) t.connectTimer = setTimeout(function() { stop(2, "No answer within the connect time-out"); }, connectTimeoutMs);
    if (requestTimeoutMs > 0) t.timer = setTimeout(function() { stop(3, "The request time-out ran out"); }, requestTimeoutMs);
    function done(outcome, status, statusText, headers, bytes, error) {
        clearTimeout(t.timer);
        clearTimeout(t.connectTimer);
        if (!transfers.has(id)) return;  // aborted by the game meanwhile
        transfers.delete(id);
        function text(s) { const n = lengthBytesUTF8(s) + 1; const p = _malloc(n); stringToUTF8(s, p, n); return p; }
        const bodyPtr = bytes && bytes.length ? _malloc(bytes.length) : 0;
        if (bodyPtr) HEAPU8.set(bytes, bodyPtr);
        _streetcrew_http_done(id, outcome, status, text(statusText), text(headers), bodyPtr, bytes ? bytes.length : 0, text(error));
    }
    let init;
    try {
        const headers = new Headers();
        for (const pair of JSON.parse(UTF8ToString(headersJson))) headers.append(pair[0], pair[1]);
        init = { method: post ? "POST" : "GET", headers: headers, signal: controller.signal, redirect: "follow", cache: "no-store" };
        if (post) init.body = HEAPU8.slice(body, body + bodyLength);
    } catch (e) {
        setTimeout(function() { done(1, 0, "", "", null, "The request cannot be sent: " + e.message); }, 0);
        return;
    }
    fetch(UTF8ToString(url), init).then(async function(response) {
        clearTimeout(t.connectTimer);
        let headerText = "", headerBytes = 0;
        response.headers.forEach(function(value, name) {
            headerBytes += name.length + value.length + 4;
            headerText += name + ": " + value + "\n";
        });
        if (headerBytes > maxHeaders) throw stop(1, "The response headers and trailers are larger than the client accepts (" + maxHeaders / 1024 + " KiB in all)");
        const bodyTooLarge = "The response body is larger than the client accepts (" + maxBody / 1048576 + " MiB)";
        // The browser refuses differing Content-Length headers itself; a list must agree too.
        const lengths = (response.headers.get("content-length") || "").split(",").map(function(v) { return v.trim(); });
        if (lengths.some(function(v) { return v !== lengths[0]; })) throw stop(1, "The response states conflicting Content-Length values");
        const announced = Number(lengths[0]);
        if (announced > maxBody) throw stop(1, bodyTooLarge);
        const chunks = [];
        let size = 0;
        if (response.body) {
            const reader = response.body.getReader();
            for (;;) {
                const part = await reader.read();
                if (part.done) break;
                size += part.value.length;
                if (size > maxBody) throw stop(1, bodyTooLarge);
                chunks.push(part.value);
            }
        }
        const bytes = new Uint8Array(size);
        let at = 0;
        for (const c of chunks) { bytes.set(c, at); at += c.length; }
        done(0, response.status, response.statusText, headerText, bytes, "");
    }).catch(function(e) {
        if (t.outcome === null) t.error = "The request failed: " + (e && e.message ? e.message : e);
        done(t.outcome === null ? 1 : t.outcome, 0, "", "", null, t.error);
    });
});

EM_JS(void, AbortFetch, (int id), {
    const transfers = Module.httpTransfers;
    const t = transfers && transfers.get(id);
    if (!t) return;
    clearTimeout(t.timer);
    clearTimeout(t.connectTimer);
    transfers.delete(id);
    t.controller.abort();
});
// clang-format on

// ---- flights ------------------------------------------------------------------------------------

// "https://host:port/path" -> "https://host:port": the per-server limit counts per origin.
std::string OriginOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end);
}

bool IsHttp(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// What the page reported for a transfer, kept until the next Poll() applies it.
struct Result {
    int id = 0;
    Outcome outcome = Outcome::Error;
    int status = 0;
    std::string statusText;
    std::string headers;  // "name: value" lines
    std::string body;
    std::string error;
};

// A request sent and not yet done: queued behind the per-server limit, or in the page's hands.
struct Flight {
    std::shared_ptr<HttpRequest> request;
    std::string origin;
    bool dispatched = false;
};

struct ClientState {
    std::uint8_t maxPerServer = 0;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds requestTimeout{0};
    int nextId = 1;
    std::unordered_map<int, Flight> flights;
    std::deque<int> queued;                          // over the per-server limit, oldest first
    std::unordered_map<std::string, int> perOrigin;  // dispatched, per origin
    std::vector<Result> results;                     // reported by the page, not yet applied
    std::vector<std::shared_ptr<HttpRequest>> done;  // finished, callback not yet run
    bool polling = false;
};

ClientState& State() {
    static ClientState state;
    return state;
}

bool Fits(const ClientState& s, const std::string& origin) {
    if (s.maxPerServer == 0) return true;
    const auto it = s.perOrigin.find(origin);
    return it == s.perOrigin.end() || it->second < s.maxPerServer;
}

void Dispatch(ClientState& s, int id, Flight& f) {
    f.dispatched = true;
    ++s.perOrigin[f.origin];
    const HttpRequest& request = *f.request;
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.Headers()) headers.push_back({name, value});
    const std::string headerText = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string& body = request.RawData();
    StartFetch(id, request.Url().c_str(), request.Method() == HttpMethod::Post ? 1 : 0, headerText.c_str(), body.data(),
               static_cast<int>(body.size()), static_cast<int>(s.connectTimeout.count()),
               static_cast<int>(s.requestTimeout.count()), static_cast<double>(kMaxBodyBytes),
               static_cast<double>(kMaxHeaderBytes));
}

// Frees the flight's slot of its origin and starts the queued requests that fit now.
void Land(ClientState& s, int id) {
    auto it = s.flights.find(id);
    if (it == s.flights.end()) return;
    if (it->second.dispatched && --s.perOrigin[it->second.origin] <= 0) s.perOrigin.erase(it->second.origin);
    s.flights.erase(it);
    for (auto q = s.queued.begin(); q != s.queued.end();) {
        auto f = s.flights.find(*q);
        if (f == s.flights.end()) {
            q = s.queued.erase(q);
        } else if (Fits(s, f->second.origin)) {
            const int next = *q;
            q = s.queued.erase(q);
            Dispatch(s, next, f->second);
        } else {
            ++q;
        }
    }
}

std::vector<std::pair<std::string, std::string>> HeaderLines(std::string_view lines) {
    std::vector<std::pair<std::string, std::string>> headers;
    while (!lines.empty()) {
        const auto end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        const auto colon = line.find(": ");
        if (colon != std::string_view::npos)
            headers.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)));
    }
    return headers;
}

}  // namespace

// ---- requests -----------------------------------------------------------------------------------

struct HttpRequest::Transfer {
    int id = 0;
};

HttpRequest::HttpRequest(std::string url, HttpMethod method, FinishedCallback onFinished)
    : url_(std::move(url)), method_(method), onFinished_(std::move(onFinished)) {}

HttpRequest::~HttpRequest() = default;

// ---- client -------------------------------------------------------------------------------------

void HttpClient::SetMaxConnectionPerServer(std::uint8_t count) { State().maxPerServer = count; }
std::uint8_t HttpClient::MaxConnectionPerServer() { return State().maxPerServer; }
void HttpClient::SetConnectTimeout(std::chrono::milliseconds timeout) { State().connectTimeout = timeout; }
std::chrono::milliseconds HttpClient::ConnectTimeout() { return State().connectTimeout; }
void HttpClient::SetRequestTimeout(std::chrono::milliseconds timeout) { State().requestTimeout = timeout; }
std::chrono::milliseconds HttpClient::RequestTimeout() { return State().requestTimeout; }
std::size_t HttpClient::ActiveCount() { return State().flights.size() + State().done.size(); }

void HttpClient::Start(const std::shared_ptr<HttpRequest>& request) {
    auto& s = State();
    HttpRequest& r = *request;
    r.requestTimeout_ = s.requestTimeout;
    if (!IsHttp(r.url_)) {
        r.state_ = HttpRequestState::Error;
        r.exception_ = "Only http and https addresses can be requested: " + r.url_;
        s.done.push_back(request);
        return;
    }
    const int id = s.nextId++;
    r.transfer_ = std::make_unique<HttpRequest::Transfer>();
    r.transfer_->id = id;
    r.state_ = HttpRequestState::Processing;
    Flight& f = s.flights[id];
    f.request = request;
    f.origin = OriginOf(r.url_);
    if (Fits(s, f.origin))
        Dispatch(s, id, f);
    else
        s.queued.push_back(id);
}

void HttpClient::Stop(HttpRequest& request) {
    auto& s = State();
    if (!request.transfer_) return;
    const int id = request.transfer_->id;
    auto it = s.flights.find(id);
    if (it == s.flights.end()) return;
    auto keep = it->second.request;
    if (it->second.dispatched) AbortFetch(id);
    request.transfer_.reset();
    request.state_ = HttpRequestState::Aborted;
    s.done.push_back(std::move(keep));
    Land(s, id);
}

// ---- polling ------------------------------------------------------------------------------------

void HttpClient::Poll() {
    auto& s = State();
    if (s.polling) return;  // a callback polling again would re-enter delivery
    if (s.results.empty() && s.done.empty()) return;
    s.polling = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{s.polling};

    auto results = std::move(s.results);
    s.results.clear();
    for (auto& result : results) {
        auto it = s.flights.find(result.id);
        if (it == s.flights.end()) continue;  // aborted meanwhile
        auto request = it->second.request;
        request->transfer_.reset();
        switch (result.outcome) {
            case Outcome::Finished: {
                auto response = std::make_unique<HttpResponse>();
                response->statusCode = result.status;
                response->statusText = std::move(result.statusText);
                response->body = std::move(result.body);
                response->headers = HeaderLines(result.headers);
                request->response_ = std::move(response);
                request->state_ = HttpRequestState::Finished;
                break;
            }
            case Outcome::ConnectionTimedOut:
                request->state_ = HttpRequestState::ConnectionTimedOut;
                break;
            case Outcome::TimedOut:
                request->state_ = HttpRequestState::TimedOut;
                break;
            case Outcome::Error:
                request->state_ = HttpRequestState::Error;
                request->exception_ = std::move(result.error);
                break;
        }
        s.done.push_back(std::move(request));
        Land(s, result.id);
    }

    ReportFinished(s.done);
}

void HttpClient::Shutdown() {
    auto& s = State();
    for (auto& [id, f] : s.flights) {
        if (f.dispatched) AbortFetch(id);
        f.request->transfer_.reset();
        f.request->state_ = HttpRequestState::Aborted;
    }
    s.flights.clear();
    s.queued.clear();
    s.perOrigin.clear();
    s.results.clear();
    s.done.clear();
}

// The page cannot block: answers arrive between frames, so there is nothing to wait for here.
void HttpClient::Wait(std::chrono::milliseconds) {}

std::chrono::steady_clock::time_point HttpClient::Deadline(const HttpRequest&) {
    return std::chrono::steady_clock::time_point::max();
}

}  // namespace engine

// Called by the page when a transfer ends; Poll() applies it and runs the callback.
extern "C" EMSCRIPTEN_KEEPALIVE void streetcrew_http_done(int id, int outcome, int status, char* statusText,
                                                          char* headers, char* body, int bodyLength, char* error) {
    engine::Result r;
    r.id = id;
    r.outcome = static_cast<engine::Outcome>(outcome);
    r.status = status;
    r.statusText = statusText;
    r.headers = headers;
    if (body && bodyLength > 0) r.body.assign(body, static_cast<std::size_t>(bodyLength));
    r.error = error;
    engine::State().results.push_back(std::move(r));
    std::free(statusText);
    std::free(headers);
    std::free(body);
    std::free(error);
}
