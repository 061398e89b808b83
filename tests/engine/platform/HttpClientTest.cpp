#include "engine/platform/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <chrono>
#include <thread>

#include "engine/core/Exceptions.h"
#include "tests/engine/platform/LoopbackListener.h"

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpRequestState;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_.Get("/cached", [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"code":"E404","message":"no such crew"})", "application/json");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            lastHeaders_ = req.headers;
            res.set_content(req.body, "application/json");
        });
        server_.Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
            const int now = ++concurrent_;
            int seen = maxConcurrent_.load();
            while (now > seen && !maxConcurrent_.compare_exchange_weak(seen, now)) {}
            std::this_thread::sleep_for(150ms);
            --concurrent_;
            res.set_content("done", "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // stop() must not wait for idle keep-alive connections
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
        HttpClient::SetMaxConnectionPerServer(4);
        HttpClient::SetConnectTimeout(2s);
        HttpClient::SetRequestTimeout(5s);
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    struct Outcome {
        bool done = false;
        HttpRequestState state = HttpRequestState::Initial;
        int status = 0;
        std::string statusText, body, exception;
    };

    std::shared_ptr<HttpRequest> Make(const std::string& url, HttpMethod method, std::shared_ptr<Outcome> outcome) {
        return HttpRequest::Create(url, method, [outcome](HttpRequest& request, engine::HttpResponse* response) {
            outcome->done = true;
            outcome->state = request.State();
            outcome->exception = request.Exception();
            if (response) {
                outcome->status = response->statusCode;
                outcome->statusText = response->statusText;
                outcome->body = response->body;
            }
        });
    }

    Outcome Run(const std::string& url, HttpMethod method = HttpMethod::Get, const std::string& body = {}) {
        auto outcome = std::make_shared<Outcome>();
        auto request = Make(url, method, outcome);
        request->SetRawData(body);
        request->AddHeader("X-Crew", "boss");
        request->Send();
        EXPECT_TRUE(loopback::PumpUntil([&] { return outcome->done; }));
        return *outcome;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    httplib::Headers lastHeaders_;
    std::atomic<int> concurrent_{0};
    std::atomic<int> maxConcurrent_{0};
};

}  // namespace

TEST_F(HttpClientTest, AnswersCarryStatusReasonAndBody) {
    const auto ok = Run(Url("/ok"));
    EXPECT_EQ(ok.state, HttpRequestState::Finished);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "hello");

    const auto cached = Run(Url("/cached"));
    EXPECT_EQ(cached.state, HttpRequestState::Finished);
    EXPECT_EQ(cached.status, 304);
    EXPECT_TRUE((engine::HttpResponse{304}.IsSuccess()));

    const auto missing = Run(Url("/missing"));
    EXPECT_EQ(missing.state, HttpRequestState::Finished);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.statusText, "Not Found");
    EXPECT_FALSE((engine::HttpResponse{404}.IsSuccess()));
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
    const auto echo = Run(Url("/echo"), HttpMethod::Post, R"({"coins":"1K"})");
    EXPECT_EQ(echo.status, 200);
    EXPECT_EQ(echo.body, R"({"coins":"1K"})");
    std::lock_guard lock(mutex_);
    EXPECT_EQ(lastHeaders_.find("X-Crew")->second, "boss");
    EXPECT_EQ(lastHeaders_.count("Expect"), 0u);
}

TEST_F(HttpClientTest, RefusedConnectionIsAnErrorWithTheTransportText) {
    const auto refused = Run("http://127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "/ok");
    EXPECT_EQ(refused.state, HttpRequestState::Error);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.exception.empty());
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutTheRequest) {
    loopback::Listener silent(false);
    HttpClient::SetRequestTimeout(300ms);
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = Run("http://127.0.0.1:" + std::to_string(silent.Port()) + "/ok");
    EXPECT_EQ(outcome.state, HttpRequestState::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST_F(HttpClientTest, ConnectTimeoutSettingReachesTheTransfer) {
    loopback::Listener full(true);
    HttpClient::SetConnectTimeout(300ms);
    EXPECT_EQ(HttpClient::ConnectTimeout(), 300ms);
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = Run("http://127.0.0.1:" + std::to_string(full.Port()) + "/ok");
    EXPECT_EQ(outcome.state, HttpRequestState::ConnectionTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST_F(HttpClientTest, AbortReportsOnTheNextPollAndOnlyOnce) {
    loopback::Listener silent(false);
    auto outcome = std::make_shared<Outcome>();
    int calls = 0;
    auto request = HttpRequest::Create("http://127.0.0.1:" + std::to_string(silent.Port()) + "/ok", HttpMethod::Get,
                                       [&](HttpRequest& r, engine::HttpResponse* response) {
                                           ++calls;
                                           outcome->state = r.State();
                                           EXPECT_EQ(response, nullptr);
                                       });
    request->Send();
    for (int i = 0; i < 5; ++i) HttpClient::Poll();
    request->Abort();
    EXPECT_EQ(request->State(), HttpRequestState::Aborted);
    EXPECT_EQ(calls, 0);
    HttpClient::Poll();
    request->Abort();
    HttpClient::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(outcome->state, HttpRequestState::Aborted);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    EXPECT_THROW(request->Send(), engine::InvalidOperationException);
}

TEST_F(HttpClientTest, ConnectionLimitPerServerHoldsBackExtraRequests) {
    HttpClient::SetMaxConnectionPerServer(1);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 3; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        requests.push_back(Make(Url("/busy"), HttpMethod::Get, outcomes.back()));
        requests.back()->Send();
    }
    EXPECT_TRUE(loopback::PumpUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o->done; });
    }));
    for (const auto& o : outcomes) EXPECT_EQ(o->status, 200);
    EXPECT_EQ(maxConcurrent_.load(), 1);
}
