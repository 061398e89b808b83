/*
 * Runs HttpClient against real sockets on the loopback address and checks which state, status,
 * body and error text reach the caller. The fixture starts an HTTP server on its own thread for
 * well-formed answers, while raw servers and silent listeners supply floods, broken headers and
 * stalls. Requests are sent from the test thread, which then pumps the client until the completion
 * callback has copied the result out. Limits and timeouts are static settings of HttpClient, so
 * SetUp sets them again before each test and a test may lower them freely. Handlers run on server
 * threads and share counters and flags with the test through a mutex or atomics.
 */
#include "engine/platform/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Exceptions.h"
#include "tests/support/Compressed.h"
#include "tests/support/HeapProbe.h"
#include "tests/support/LoopbackListener.h"

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpRequestState;

namespace {

// Compared word for word with the client's error text, so a change of wording or limit there has
// to be made here too.
const std::string kHeadersTooLarge =
    "The response headers and trailers are larger than the client accepts (256 KiB in all, 100 KiB a line)";
const std::string kBodyTooLarge = "The response body is larger than the client accepts (32 MiB)";

// Members are rebuilt for each test, so the server, its port and all counters start fresh.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/ok",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        // A 304 carries no body; the client must still finish it as a normal answer.
        server_.Get("/cached", [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"code":"E404","message":"no such crew"})", "application/json");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a server thread while the test reads lastHeaders_ later, so both
            // take the lock.
            std::lock_guard lock(mutex_);
            lastHeaders_ = req.headers;
            res.set_content(req.body, "application/json");
        });
        server_.Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
            const int now = ++concurrent_;
            int seen = maxConcurrent_.load();
            // Raises the recorded maximum without a lock. A failed exchange reloads seen, so the
            // loop ends once this value is stored or another thread has stored one at least as
            // large. With two requests inside, now = 2 replaces seen = 1.
            while (now > seen && !maxConcurrent_.compare_exchange_weak(seen, now)) {}
            // Stays inside long enough for requests sent together to overlap if the client lets
            // them through.
            std::this_thread::sleep_for(150ms);
            // Counted down before the handler returns and the answer goes out; otherwise the
            // client could start its next request while this one still counted, and a limit of one
            // would look broken.
            --concurrent_;
            res.set_content("done", "text/plain");
        });
        // Holds the answer until released or 3 s have passed: a server that stalls.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The predicate matters because /pair notifies the same condition variable: a wake-up
            // meant for it must not release this answer.
            released_.wait_for(lock, 3s, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // Answers only once two requests are in, then both together a moment later, so both
        // answers reach the client before its next poll.
        server_.Get("/pair", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++pairArrived_;
            // Wakes the first request, which has been waiting for this second one.
            released_.notify_all();
            released_.wait_for(lock, 3s, [this] { return pairArrived_ >= 2 || release_; });
            // Both handlers need the mutex to leave their wait. Sleeping with it held would make
            // them answer one after the other, 100 ms apart, instead of together.
            lock.unlock();
            std::this_thread::sleep_for(100ms);
            res.set_content("pair", "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // stop() must not wait for idle keep-alive connections
        // The port is bound before the thread starts, so port_ is known and fixed by the time a
        // test builds a URL.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
        // These settings outlive a single test; without the reset, a limit of 1 or a timeout of
        // 300 ms would carry over into the next one.
        HttpClient::SetMaxConnectionPerServer(4);
        HttpClient::SetConnectTimeout(2s);
        HttpClient::SetRequestTimeout(5s);
    }
    void TearDown() override {
        {
            // The flag is set under the mutex so that a handler between checking it and going to
            // sleep cannot miss the notification. Handlers are released before stop(), or a
            // stalled one could hold up the shutdown for the rest of its 3 s.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        // The thread returns from listening only after stop(), and it must be joined before the
        // fixture is destroyed, since destroying a joinable std::thread ends the process.
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Holds what the callback saw. A request that ends without a response leaves status at 0 and
    // the texts empty, which the error tests rely on.
    struct Outcome {
        bool done = false;
        HttpRequestState state = HttpRequestState::Initial;
        int status = 0;
        std::string statusText, body, exception;
    };

    // The callback shares ownership of the outcome, so it can still write there if the test has
    // stopped waiting.
    std::shared_ptr<HttpRequest> Make(const std::string& url, HttpMethod method, std::shared_ptr<Outcome> outcome) {
        return HttpRequest::Create(url, method, [outcome](HttpRequest& request, engine::HttpResponse* response) {
            outcome->done = true;
            outcome->state = request.State();
            outcome->exception = request.Exception();
            // The response is null when the request failed, timed out or was aborted; state and
            // exception are filled in either way.
            if (response) {
                outcome->status = response->statusCode;
                outcome->statusText = response->statusText;
                outcome->body = response->body;
            }
        });
    }

    // Sends one request and waits for its end. If the wait fails, the test is marked as failed and
    // the outcome comes back with done still false and the state Initial.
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
    // Guards lastHeaders_, release_ and pairArrived_; the two atomic counters do without it.
    std::mutex mutex_;
    httplib::Headers lastHeaders_;
    std::atomic<int> concurrent_{0};
    std::atomic<int> maxConcurrent_{0};
    // Shared by /stall and /pair, hence notify_all and a predicate on each wait.
    std::condition_variable released_;
    bool release_ = false;
    int pairArrived_ = 0;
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
    // 304 counts as success although it lies outside the 2xx range.
    EXPECT_TRUE((engine::HttpResponse{304}.IsSuccess()));

    const auto missing = Run(Url("/missing"));
    // An HTTP error status is still a complete answer: the state is Finished, and Error is kept
    // for requests that produced no usable response.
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
    // An Expect header would ask the server for a go-ahead before the body is sent; the client has
    // to send its body without one.
    EXPECT_EQ(lastHeaders_.count("Expect"), 0u);
}

TEST_F(HttpClientTest, RefusedConnectionIsAnErrorWithTheTransportText) {
    const auto refused = Run("http://127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "/ok");
    EXPECT_EQ(refused.state, HttpRequestState::Error);
    // No response exists, so the status keeps its initial 0. The error text is only required to be
    // non-empty.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.exception.empty());
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutTheRequest) {
    loopback::Listener silent(false);
    // Lowered from the 5 s of SetUp. The 3 s bound below would fail if the request still used the
    // old value.
    HttpClient::SetRequestTimeout(300ms);
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = Run("http://127.0.0.1:" + std::to_string(silent.Port()) + "/ok");
    EXPECT_EQ(outcome.state, HttpRequestState::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST_F(HttpClientTest, ConnectTimeoutSettingReachesTheTransfer) {
    // Here the connection itself never completes, unlike the silent listener that leaves an open
    // request unanswered. The two cases must end in different states: ConnectionTimedOut here,
    // TimedOut there.
    loopback::Listener full(true);
    HttpClient::SetConnectTimeout(300ms);
    EXPECT_EQ(HttpClient::ConnectTimeout(), 300ms);
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = Run("http://127.0.0.1:" + std::to_string(full.Port()) + "/ok");
    EXPECT_EQ(outcome.state, HttpRequestState::ConnectionTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// Abort changes the state at once but leaves the callback to the next Poll, so caller code is not
// re-entered from inside Abort.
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
    // A few polls get the request under way, so that a running transfer is aborted and not one
    // that has yet to start.
    for (int i = 0; i < 5; ++i) HttpClient::Poll();
    request->Abort();
    EXPECT_EQ(request->State(), HttpRequestState::Aborted);
    EXPECT_EQ(calls, 0);
    HttpClient::Poll();
    // Aborting again after the callback has run must not queue a second report.
    request->Abort();
    HttpClient::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(outcome->state, HttpRequestState::Aborted);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    // A request object is good for one send; sending it again throws, also after an abort.
    EXPECT_THROW(request->Send(), engine::InvalidOperationException);
}

TEST_F(HttpClientTest, ConnectionLimitPerServerHoldsBackExtraRequests) {
    // With one connection allowed, the three requests have to run in turn, about 150 ms each. With
    // the usual 4 they would overlap and the maximum would reach 3.
    HttpClient::SetMaxConnectionPerServer(1);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 3; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        requests.push_back(Make(Url("/busy"), HttpMethod::Get, outcomes.back()));
        requests.back()->Send();
    }
    EXPECT_TRUE(loopback::PumpUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o->done; }); }));
    for (const auto& o : outcomes) EXPECT_EQ(o->status, 200);
    // Measured in the server's handler, so it shows what really arrived and not what the client
    // believes it sent.
    EXPECT_EQ(maxConcurrent_.load(), 1);
}

TEST_F(HttpClientTest, HeaderAndTrailerFloodsStopAtTheLimit) {
    // One line is 12 + 1000 + 2 = 1014 bytes, far below the 100 KiB line limit, so only the limit
    // on the total can stop the flood. 256 KiB are passed at around the 259th line, in the fifth
    // batch of 64.
    const std::string pad = "X-Crew-Pad: " + std::string(1000, 'a') + "\r\n";
    std::string batch;
    for (int i = 0; i < 64; ++i) batch += pad;
    struct Case {
        const char* name;
        std::string head;  // what comes before the endless lines
    };
    // Neither head ends with the blank line that would close its section. In the second case the
    // body is already complete with its zero-size chunk, so the lines that follow are trailers and
    // must count against the same limit.
    const Case cases[] = {
        {"headers", "HTTP/1.1 200 OK\r\n"},
        {"trailers", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Crew-Pad\r\n\r\n5\r\nhello\r\n0\r\n"},
    };
    for (const auto& c : cases) {
        // Endless lines, cut off at 64 MiB so an unlimited client still ends the test.
        loopback::RawServer flood([&](loopback::RawServer::Connection& connection) {
            if (!connection.Send(c.head)) return;
            // The loop also ends when Send reports failure, as it can once the client has given up
            // and closed the connection.
            while (connection.Sent() < 64 * heap::MiB && connection.Send(batch)) {}
        });
        heap::PeakWatch watch;
        auto outcome = std::make_shared<Outcome>();
        auto request = Make(flood.Url("/flood"), HttpMethod::Get, outcome);
        request->Send();
        EXPECT_TRUE(loopback::PumpUntil([&] {
            // Sampled while the answer comes in, because a buffer may be freed again before the
            // request is done.
            watch.Sample();
            return outcome->done;
        })) << c.name;
        EXPECT_EQ(outcome->state, HttpRequestState::Error) << c.name;
        EXPECT_EQ(outcome->exception, kHeadersTooLarge) << c.name;
        // A client that stored the whole flood would grow by up to 64 MiB.
        EXPECT_LT(watch.Growth(), 4 * heap::MiB) << c.name;
    }
}

TEST_F(HttpClientTest, BodyBufferNeverOutgrowsTheCap) {
    constexpr std::size_t cap = 32 * heap::MiB;
    // Allocated before the heap watch starts, so the server's own data does not count as growth.
    const std::string block(heap::MiB, 'c');
    struct Case {
        const char* name;
        bool chunked;
        std::size_t mebibytes;
        std::size_t peakLimit;  // heap growth allowed while it arrives
    };
    // In figures, the growth limits are 50, 34, 50 and 2 MiB. The last is small because an
    // announced length of 33 MiB is over the cap by its header alone and can be refused before any
    // body is stored.
    const Case cases[] = {
        // Doubling up to 1 MiB, then the cap at once: at most the cap and the last small buffer.
        {"chunked at the cap", true, 32, cap + cap / 2 + 2 * heap::MiB},
        // The announced length is reserved once.
        {"announced at the cap", false, 32, cap + 2 * heap::MiB},
        {"chunked above the cap", true, 33, cap + cap / 2 + 2 * heap::MiB},
        {"announced above the cap", false, 33, 2 * heap::MiB},
    };
    for (const auto& c : cases) {
        loopback::RawServer server([&](loopback::RawServer::Connection& connection) {
            const std::size_t total = c.mebibytes * heap::MiB;
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
            head += c.chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                              : "Content-Length: " + std::to_string(total) + "\r\n\r\n";
            if (!connection.Send(head)) return;
            for (std::size_t i = 0; i < c.mebibytes; ++i) {
                // Chunk sizes are written in hexadecimal: 100000 is 1048576 bytes, the 1 MiB of
                // one block.
                if (c.chunked && !connection.Send("100000\r\n")) return;
                if (!connection.Send(block)) return;
                if (c.chunked && !connection.Send("\r\n")) return;
            }
            if (c.chunked) connection.Send("0\r\n\r\n");
        });
        heap::PeakWatch watch;
        bool done = false;
        HttpRequestState state = HttpRequestState::Initial;
        std::size_t size = 0, capacity = 0;
        std::string exception;
        // Does not use Make, whose callback copies the body: that copy could add another 32 MiB to
        // the heap being measured. Size and capacity are all that is needed here.
        auto request = HttpRequest::Create(server.Url("/big"), HttpMethod::Get,
                                           [&](HttpRequest& r, engine::HttpResponse* response) {
                                               done = true;
                                               state = r.State();
                                               exception = r.Exception();
                                               if (response) {
                                                   size = response->body.size();
                                                   capacity = response->body.capacity();
                                               }
                                           });
        request->Send();
        EXPECT_TRUE(loopback::PumpUntil([&] {
            watch.Sample();
            return done;
        })) << c.name;
        // The cap is inclusive: exactly 32 MiB is accepted, and 33 MiB is refused.
        if (c.mebibytes * heap::MiB <= cap) {
            EXPECT_EQ(state, HttpRequestState::Finished) << c.name;
            EXPECT_EQ(size, c.mebibytes * heap::MiB) << c.name;
            // Plain doubling could leave a buffer larger than the cap even though the body fits,
            // so the capacity is checked as well.
            EXPECT_LE(capacity, cap) << c.name;
        } else {
            EXPECT_EQ(state, HttpRequestState::Error) << c.name;
            EXPECT_EQ(exception, kBodyTooLarge) << c.name;
        }
        EXPECT_LT(watch.Growth(), c.peakLimit) << c.name;
    }
}

TEST_F(HttpClientTest, WaitingBehindAStalledRequestDoesNotTimeOut) {
    HttpClient::SetMaxConnectionPerServer(1);
    // Shorter than the 3 s for which /stall holds its answer. If the time limit ran from Send,
    // both requests would time out together and the healthy one would never be tried.
    HttpClient::SetRequestTimeout(500ms);
    auto stalled = std::make_shared<Outcome>();
    auto healthy = std::make_shared<Outcome>();
    auto first = Make(Url("/stall"), HttpMethod::Get, stalled);
    auto second = Make(Url("/ok"), HttpMethod::Get, healthy);
    first->Send();
    second->Send();
    // The second request waits for the only connection until the first one times out at
    // 500 ms; its own 500 ms start only then.
    EXPECT_TRUE(loopback::PumpUntil([&] { return stalled->done && healthy->done; }));
    EXPECT_EQ(stalled->state, HttpRequestState::TimedOut);
    EXPECT_EQ(healthy->state, HttpRequestState::Finished);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, "hello");
}

TEST_F(HttpClientTest, AbortOfAnAnsweredRequestBeforeItsCallbackReportsAborted) {
    // Both answers arrive in one poll; the first callback aborts the other request, whose
    // callback has not run yet. Retried a few times in case the answers land in two polls.
    int sameBatch = 0;
    for (int attempt = 0; attempt < 5 && sameBatch == 0; ++attempt) {
        {
            std::lock_guard lock(mutex_);
            // Without the reset, a second attempt would find the count already at 2 and its first
            // request would be answered alone.
            pairArrived_ = 0;
        }
        // The callbacks reach each other's request through this array. Both entries are filled
        // before the first pump, so whichever callback runs first finds the other one there.
        std::shared_ptr<HttpRequest> requests[2];
        int calls[2] = {0, 0};
        HttpRequestState states[2] = {HttpRequestState::Initial, HttpRequestState::Initial};
        bool hadResponse[2] = {false, false};
        bool otherWasDone = false;
        for (int i = 0; i < 2; ++i) {
            requests[i] = HttpRequest::Create(Url("/pair"), HttpMethod::Get,
                                              [&, i](HttpRequest& r, engine::HttpResponse* response) {
                                                  // Read before the counter goes up, so it holds for
                                                  // just the first callback of the attempt, whichever
                                                  // request that belongs to.
                                                  const bool first = calls[0] + calls[1] == 0;
                                                  ++calls[i];
                                                  states[i] = r.State();
                                                  hadResponse[i] = response != nullptr;
                                                  if (!first) return;
                                                  HttpRequest& other = *requests[1 - i];
                                                  // True only if the other answer had already been
                                                  // taken in, which is the case this test is after.
                                                  // Otherwise the abort hits a request still in
                                                  // transfer, and the attempt does not count.
                                                  otherWasDone = other.IsDone();
                                                  other.Abort();
                                              });
            requests[i]->Send();
        }
        // Pumps only until the server has seen both requests. The lock is needed because the
        // handlers change the counter on their own threads.
        ASSERT_TRUE(loopback::PumpUntil([&] {
            std::lock_guard lock(mutex_);
            return pairArrived_ >= 2;
        }));
        // Nothing polls during this sleep, so both answers, due 100 ms after the second arrival,
        // wait for the same poll.
        std::this_thread::sleep_for(300ms);  // both answers are written by now
        ASSERT_TRUE(loopback::PumpUntil([&] { return calls[0] + calls[1] == 2; }));
        EXPECT_EQ(calls[0], 1);
        EXPECT_EQ(calls[1], 1);
        // Exactly one answer stands; the aborted one comes without a response.
        const int finished = (states[0] == HttpRequestState::Finished) + (states[1] == HttpRequestState::Finished);
        const int aborted = (states[0] == HttpRequestState::Aborted) + (states[1] == HttpRequestState::Aborted);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(aborted, 1);
        for (int i = 0; i < 2; ++i) {
            if (states[i] == HttpRequestState::Aborted) {
                EXPECT_FALSE(hadResponse[i]);
            }
        }
        // Adds 1 when the intended case came up, which ends the retries.
        sameBatch += otherWasDone;
    }
    EXPECT_GT(sameBatch, 0) << "the two answers never arrived in one poll";
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

// One length or none: a body whose end the client and a proxy would read differently is refused.
TEST_F(HttpClientTest, ConflictingContentLengthsAreRefused) {
    struct Case {
        const char* name;
        const char* lengths;
        bool refused;
    };
    // The body sent is always the five bytes of hello. Taking the first of 2 and 5 would cut it to
    // "he" and leave three bytes to be read as something else. Repeating the same value is
    // harmless, in two headers or in one list, and header names match whatever their case.
    const Case cases[] = {
        {"two headers", "Content-Length: 2\r\nContent-Length: 5\r\n", true},
        {"a list", "Content-Length: 2, 5\r\n", true},
        {"the same twice", "Content-Length: 5\r\ncontent-length: 5\r\n", false},
        {"a list of one length", "Content-Length: 5, 5\r\n", false},
    };
    for (const auto& c : cases) {
        loopback::RawServer server([&](loopback::RawServer::Connection& connection) {
            connection.Send(std::string("HTTP/1.1 200 OK\r\n") + c.lengths + "\r\nhello");
        });
        const Outcome outcome = Run(server.Url("/len"));
        if (c.refused) {
            EXPECT_EQ(outcome.state, HttpRequestState::Error) << c.name;
            EXPECT_EQ(outcome.exception, "The response states conflicting Content-Length values") << c.name;
            // A refused answer hands over none of its bytes, not even those that both lengths
            // agree on.
            EXPECT_TRUE(outcome.body.empty()) << c.name;
        } else {
            EXPECT_EQ(outcome.state, HttpRequestState::Finished) << c.name;
            EXPECT_EQ(outcome.body, "hello") << c.name;
        }
    }
}

// A single header line over the transport's line limit is named as the header limit, not as
// the transport's "out of memory".
TEST_F(HttpClientTest, AnOverlongHeaderLineNamesTheHeaderLimit) {
    struct Case {
        const char* name;
        std::string head;
    };
    // The two cases cross different limits. The 1 MiB line is over the total and the line limit;
    // the 200 KiB Location stays under the 256 KiB total and is stopped by the 100 KiB line limit
    // alone, before its redirect can be followed.
    const Case cases[] = {
        {"1 MiB line", "HTTP/1.1 200 OK\r\nX-Crew: " + std::string(heap::MiB, 'a') + "\r\n"},
        {"200 KiB Location", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/" + std::string(200 * 1024, 'b') + "\r\n"},
    };
    for (const auto& c : cases) {
        loopback::RawServer server([&](loopback::RawServer::Connection& connection) {
            connection.Send(c.head + "Content-Length: 0\r\n\r\n");
        });
        const Outcome outcome = Run(server.Url("/long"));
        EXPECT_EQ(outcome.state, HttpRequestState::Error) << c.name;
        EXPECT_EQ(outcome.exception, kHeadersTooLarge) << c.name;
    }
}

// Compressed bodies arrive decoded, whatever the status; damaged ones and bombs are errors, and
// a bomb never grows the heap much past the body cap.
TEST_F(HttpClientTest, CompressedBodiesAreDecodedWithinTheCap) {
    // At least 300 KiB of numbered lines, so the decoded text is long and a lost or repeated piece
    // would show in the comparison.
    std::string text;
    for (int i = 0; text.size() < 300 * 1024; ++i) text += "crew member " + std::to_string(i) + " reporting\n";
    const std::string gzipped = compressed::Gzip(text);
    const std::string zeros(64 * heap::MiB, '\0');  // twice the cap
    struct Case {
        const char* name;
        const char* status;
        const char* coding;
        std::string body;
        HttpRequestState state;
        std::string exception;
    };
    // Deflate is accepted with and without its zlib wrapper, and the coding name in any case.
    // Chained codings are refused although the client takes each of them alone. The bombs carry
    // status 500, so the cap has to hold for error answers too.
    const Case cases[] = {
        {"gzip", "200 OK", "gzip", gzipped, HttpRequestState::Finished, ""},
        {"deflate", "200 OK", "deflate", compressed::Zlib(text), HttpRequestState::Finished, ""},
        {"bare deflate", "200 OK", "Deflate", compressed::RawDeflate(text), HttpRequestState::Finished, ""},
        {"brotli error body", "503 Service Unavailable", "br", compressed::Brotli(text), HttpRequestState::Finished, ""},
        {"gzip cut short", "200 OK", "gzip", gzipped.substr(0, gzipped.size() / 2), HttpRequestState::Error,
         "The response body cannot be decoded: it is damaged or cut short"},
        {"not gzip at all", "200 OK", "gzip", "plain text, not gzip", HttpRequestState::Error,
         "The response body cannot be decoded: it is damaged or cut short"},
        {"a coding not asked for", "200 OK", "zstd", "\x28\xb5\x2f\xfd", HttpRequestState::Error,
         "The response body is in a content coding the client did not ask for"},
        {"chained codings", "200 OK", "gzip, br", gzipped, HttpRequestState::Error,
         "The response body is in a content coding the client did not ask for"},
        {"gzip bomb", "500 Internal Server Error", "gzip", compressed::Gzip(zeros), HttpRequestState::Error, kBodyTooLarge},
        {"deflate bomb", "500 Internal Server Error", "deflate", compressed::Zlib(zeros), HttpRequestState::Error,
         kBodyTooLarge},
        {"brotli bomb", "500 Internal Server Error", "br", compressed::Brotli(zeros), HttpRequestState::Error,
         kBodyTooLarge},
    };
    for (const auto& c : cases) {
        // Declared before the server, so the string outlives the handler that writes to it.
        std::string request;
        loopback::RawServer server([&](loopback::RawServer::Connection& connection) {
            request = connection.Request();
            // The length announced is that of the compressed data. For the bombs it is far below
            // the cap, so the header check lets them pass and only a limit on the decoded bytes
            // can stop them.
            connection.Send(std::string("HTTP/1.1 ") + c.status + "\r\nContent-Encoding: " + c.coding +
                            "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body);
        });
        heap::PeakWatch watch;
        auto outcome = std::make_shared<Outcome>();
        auto r = Make(server.Url("/packed"), HttpMethod::Get, outcome);
        r->Send();
        EXPECT_TRUE(loopback::PumpUntil([&] {
            watch.Sample();
            return outcome->done;
        })) << c.name;
        EXPECT_EQ(outcome->state, c.state) << c.name;
        EXPECT_EQ(outcome->exception, c.exception) << c.name;
        if (c.state == HttpRequestState::Finished) {
            // Compared with == inside EXPECT_TRUE so that a failure does not print two texts of
            // 300 KiB.
            EXPECT_TRUE(outcome->body == text) << c.name;
        }
        // The decoded body at most, and brotli's window (as large as the stream states, 4 MiB
        // from this encoder, at most 16 MiB).
        const std::size_t window = std::string_view(c.coding) == "br" ? 4 * heap::MiB : 0;
        // Comes to 34 MiB, or 38 MiB for brotli, against the 64 MiB that a bomb would fill if it
        // were decoded in full.
        EXPECT_LT(watch.Growth(), 32 * heap::MiB + window + 2 * heap::MiB) << c.name;
        // The client must offer exactly the codings it can decode; this list is what makes zstd
        // one that was not asked for.
        EXPECT_NE(request.find("Accept-Encoding: gzip, deflate, br\r\n"), std::string::npos) << request;
    }
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

// An answer whose body is empty needs no decoding, whatever its coding says.
TEST_F(HttpClientTest, AnEmptyCompressedBodyIsEmpty) {
    // Zero bytes are not a valid gzip stream, so passing them to the decoder would give the error
    // for a body cut short.
    loopback::RawServer server([&](loopback::RawServer::Connection& connection) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n");
    });
    const Outcome outcome = Run(server.Url("/empty"));
    EXPECT_EQ(outcome.state, HttpRequestState::Finished);
    EXPECT_EQ(outcome.body, "");
}
