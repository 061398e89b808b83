#pragma once
// HTTP client over libcurl's multi interface. Nothing runs in the background: the frame loop
// calls HttpClient::Poll() once per frame, which moves every transfer forward without blocking
// and delivers the finished callbacks on the calling (main) thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

// Where a request stands. Finished means an HTTP answer arrived, whatever its status.
enum class HttpRequestState { Initial, Processing, Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

const char* ToString(HttpRequestState state);

struct HttpResponse {
    int statusCode = 0;
    std::string statusText;  // the reason phrase of the status line ("Not Found"), may be empty
    std::string body;        // raw bytes of the body; UTF-8 text for the backend's JSON
    std::vector<std::pair<std::string, std::string>> headers;

    // 2xx, and 304 which answers a conditional request from the cache.
    bool IsSuccess() const { return (statusCode >= 200 && statusCode <= 299) || statusCode == 304; }
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using FinishedCallback = std::function<void(HttpRequest& request, HttpResponse* response)>;

    static std::shared_ptr<HttpRequest> Create(std::string url, HttpMethod method, FinishedCallback onFinished);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Url() const { return url_; }
    HttpMethod Method() const { return method_; }

    void SetRawData(std::string bytes) { rawData_ = std::move(bytes); }
    const std::string& RawData() const { return rawData_; }
    void AddHeader(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }

    // Starts the transfer with the client's current settings. A request is sent once.
    void Send();
    // Stops a transfer in flight; its finished callback runs on the next Poll() with the state
    // Aborted. A request that is done but whose callback has not run yet is reported Aborted as
    // well (its answer is dropped). Has no effect once the callback has run.
    void Abort();

    HttpRequestState State() const { return state_; }
    bool IsDone() const;
    // The transport's error text when State() is Error; empty when it gave none.
    const std::string& Exception() const { return exception_; }
    // The answer, when one arrived; null otherwise or after ReleaseResponse().
    HttpResponse* Response() { return response_.get(); }
    void ReleaseResponse() { response_.reset(); }

private:
    friend class HttpClient;
    struct Transfer;
    HttpRequest(std::string url, HttpMethod method, FinishedCallback onFinished);

    std::string url_;
    HttpMethod method_;
    FinishedCallback onFinished_;
    std::string rawData_;
    std::vector<std::pair<std::string, std::string>> headers_;
    HttpRequestState state_ = HttpRequestState::Initial;
    std::string exception_;
    std::unique_ptr<HttpResponse> response_;
    std::unique_ptr<Transfer> transfer_;
    std::chrono::milliseconds requestTimeout_{0};  // the client's setting when the request was sent
    bool reported_ = false;                        // the finished callback has been called
};

class HttpClient {
public:
    // Settings of the whole client; they apply to requests sent afterwards. 0 means no limit.
    // The connect time-out counts from when a request may open its connection (requests beyond
    // the per-server limit wait in a queue first); the request time-out counts from when the
    // request got its connection, so waiting behind stalled requests never times a request out.
    static void SetMaxConnectionPerServer(std::uint8_t count);
    static std::uint8_t MaxConnectionPerServer();
    static void SetConnectTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds ConnectTimeout();
    static void SetRequestTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds RequestTimeout();

    // Moves every transfer forward without blocking and runs the finished callbacks.
    static void Poll();
    // Sleeps until a transfer has something to do or the time is up (tools and tests).
    static void Wait(std::chrono::milliseconds atMost);
    // Requests sent and not yet reported done.
    static std::size_t ActiveCount();
    // Drops every transfer without running callbacks (process exit).
    static void Shutdown();

private:
    friend class HttpRequest;
    static void Start(const std::shared_ptr<HttpRequest>& request);
    static void Stop(HttpRequest& request);
    // When the request time-out of a request in flight runs out; never before it is connected.
    static std::chrono::steady_clock::time_point Deadline(const HttpRequest& request);
    // Runs the callbacks of finished requests, once each; a callback may finish or start others,
    // which land in `done` again and are reported in the same call.
    static void ReportFinished(std::vector<std::shared_ptr<HttpRequest>>& done);
};

}  // namespace engine
