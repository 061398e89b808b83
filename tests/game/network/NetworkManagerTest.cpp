/*
 * Drives the network layer against real sockets on the loopback address and checks what reaches
 * the callbacks, the server and the diagnostics. Servers shared by the run are installed as the
 * configuration record before the manager or the config loader is first used. Requests complete
 * while the test pumps the client, so each case starts a request, pumps until its callback has
 * filled a result, and then inspects it. Later cases use raw servers to send hostile or huge
 * answers and to watch memory, masking and queueing.
 */
#include "game/network/NetworkManager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "game/network/ClientBaseRequest.h"
#include "game/network/ConfigResource.h"
#include "game/network/DebugExt.h"
#include "game/network/NetworkConfigLoader.h"
#include "tests/support/HeapProbe.h"
#include "tests/support/LoopbackListener.h"

using namespace std::chrono_literals;
using Modules::Config::ConfigResource;
using Modules::Config::NetworkConfigLoader;
using Modules::Network::ClientBaseRequest;
using Modules::Network::ErrorState;
using Modules::Network::NetworkError;
using Modules::Network::NetworkManager;
using Modules::Network::Uri;
using Modules::Utilities::DebugExt;

namespace {

// One loopback HTTP server on its own port.
class CrewServer {
public:
    CrewServer() {
        // One request per connection: the server closes it after the answer, so no test depends on
        // a connection left open by an earlier one.
        server_.set_keep_alive_max_count(1);
        server_.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content("hello", "text/plain");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(req.body, "application/json");
        });
        server_.Get("/cached", [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
        // The two error routes differ in their bodies on purpose. This one has a JSON message for
        // the client to show, while the HTML of the next leaves it with the status text.
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"code":"E404","message":"no such crew"})", "application/json");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html>oops</html>", "text/html");
        });
        // A server that holds the answer (released when the server goes, at most 3 s).
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The wait gives up the mutex, so other handlers can still record their requests
            // meanwhile. The predicate covers a wake-up without cause and a release that came
            // before the wait began.
            released_.wait_for(lock, std::chrono::seconds(3), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // Binding happens before the thread starts, so the port is known to the constructor and
        // connections can be queued from here on.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the listener runs would be lost and the join would hang.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters: the flag is set under the lock, held handlers are woken, and then the
    // server is stopped and joined. Without the release, the join could wait for a stalled handler
    // until its 3 s are over. Joining here also keeps the server thread from outliving the members
    // it uses.
    ~CrewServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string Domain() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return "http://" + Domain() + path; }
    int Hits() const { return hits_; }
    // Returns a copy made under the lock, because a server thread may replace the headers while
    // the test reads them.
    httplib::Headers LastHeaders() {
        std::lock_guard lock(mutex_);
        return lastHeaders_;
    }

private:
    // Runs on the server's threads. Of the routes above, /ok and /echo call it, so Hits() does not
    // count errors, 304 answers or stalls.
    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        lastHeaders_ = req.headers;
        ++hits_;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    httplib::Headers lastHeaders_;
    std::atomic<int> hits_{0};
    std::condition_variable released_;
    bool release_ = false;
};

// The servers of the whole run: the development server answers; the production server
// refuses connections and its two backups answer. Installed as the configuration record.
struct Loopback {
    CrewServer dev, backup1, backup2;
    int refusedPort = loopback::ClosedPort();

    Loopback() {
        // The ports are known once the servers run, so the record is put together here, after the
        // members are built. Both timeouts are 1 second, which keeps the timeout tests short and
        // lies well below the 3 s of a stalled answer.
        const std::string record = R"({"DevServerDomain":")" + dev.Domain() + R"(","ProServerDomain":"127.0.0.1:)" +
                                   std::to_string(refusedPort) + R"(","ProServerDomainBackUp":[")" + backup1.Domain() +
                                   R"(",")" + backup2.Domain() +
                                   R"("],"MaxConnectionPerServer":3,"RequestTimeout":1,"ConnectionTimeout":1,)"
                                   R"("ApplicationId":"crew-app","SecretKey":""})";
        ConfigResource::SetSource([record](const std::string& path) -> std::optional<std::string> {
            if (path == "Config/NetworkConfig") return record;
            return std::nullopt;
        });
    }
};

// The servers start at the first call and are then shared, so hit counts carry over from test to
// test and have to be compared with an earlier reading.
Loopback& Servers() {
    static Loopback servers;
    return servers;
}

// The flag is separate from the text because a success may bring an empty body. The callbacks
// below hold a reference, so a Result must stay alive until its request has finished.
struct Result {
    bool done = false;
    std::optional<std::string> text;
    std::optional<NetworkError> error;
};

NetworkManager::OnSuccess Succeed(Result& r) {
    return [&r](const std::string& text) {
        r.done = true;
        r.text = text;
    };
}
NetworkManager::OnFail Fail(Result& r) {
    return [&r](const NetworkError& e) {
        r.done = true;
        r.error = e;
    };
}

class NetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the manager and the config loader are used, since they take their
        // settings from the record installed here.
        Servers();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        // An abort still needs pumping before the client lets go of its requests. Waiting for the
        // active count to reach zero keeps one test's requests out of the next, and the 3 s limit
        // keeps a stuck one from hanging the run.
        NetworkManager::Instance().AbortAll();
        loopback::PumpUntil([] { return engine::HttpClient::ActiveCount() == 0; }, 3s);
        engine::Log::SetStderrEnabled(true);
    }
    static bool Pump(Result& r) {
        return loopback::PumpUntil([&] { return r.done; });
    }
};

// Request types; each combination of types keeps its own server score table.
template <int N, Modules::Network::Method M>
struct Ping : Modules::Network::RequestOperation {
    // The number in the template is not used by any member. It makes otherwise equal requests
    // distinct types, and so gives each test a fresh score table.
    std::string Route() const override { return M == Modules::Network::Method::Get ? "/ok" : "/echo"; }
    Modules::Network::Method Method() const override { return M; }
};
struct PingInput : Modules::Network::RequestInput {
    std::string note = "crew";
    // The note is put between the quotes without escaping, so it must not contain quotes,
    // backslashes or control characters.
    std::string ToJson() const override { return R"({"note":")" + note + R"("})"; }
};
struct PingOutput : Modules::Network::RequestOutput {};

template <int N, Modules::Network::Method M = Modules::Network::Method::Get>
struct PingRequest : ClientBaseRequest<Ping<N, M>, PingInput, PingOutput> {};

}  // namespace

TEST_F(NetworkManagerTest, ConfiguredLimitsAndTimeoutsReachTheClient) {
    NetworkManager::Instance();
    EXPECT_EQ(engine::HttpClient::MaxConnectionPerServer(), 3);
    EXPECT_EQ(engine::HttpClient::ConnectTimeout(), 1s);
    EXPECT_EQ(engine::HttpClient::RequestTimeout(), 1s);
}

TEST_F(NetworkManagerTest, SuccessAnd304AreSuccesses) {
    auto& manager = NetworkManager::Instance();
    for (const char* path : {"/ok", "/cached"}) {
        Result r;
        const auto tag = manager.GetRequest(Uri::Parse(Servers().dev.Url(path)), Succeed(r), Fail(r));
        // The request is listed under its tag as soon as the call returns, and is gone from the
        // list once its callback has been seen below.
        EXPECT_EQ(manager.httpRequestDic.count(tag), 1u);
        ASSERT_TRUE(Pump(r));
        // A 304 answer has no body, so the check is that the success callback ran, not that it
        // brought any text.
        EXPECT_TRUE(r.text.has_value()) << path;
        EXPECT_EQ(manager.httpRequestDic.count(tag), 0u);
    }
}

TEST_F(NetworkManagerTest, FailuresCarryStateCodeAndMessage) {
    auto& manager = NetworkManager::Instance();
    // Both listeners let time run out, but at different stages: the first lets the client connect
    // and never answers, the second keeps the connection from being completed. The client must
    // report them as two different states.
    loopback::Listener silent(false);
    loopback::Listener full(true);
    struct Case {
        std::string url;
        ErrorState state;
        int code;
        std::string message;  // empty: any transport text
    };
    // Code 0 means that no HTTP answer arrived. For 404 the message comes from the JSON body; for
    // 500 the body is not JSON and the status text takes its place.
    const Case cases[] = {
        {Servers().dev.Url("/missing"), ErrorState::Unknown, 404, "no such crew"},
        {Servers().dev.Url("/broken"), ErrorState::Unknown, 500, "Internal Server Error"},
        {"http://127.0.0.1:" + std::to_string(Servers().refusedPort) + "/ok", ErrorState::Error, 0, ""},
        {"http://127.0.0.1:" + std::to_string(silent.Port()) + "/ok", ErrorState::TimedOut, 0,
         "Processing the request Timed Out!"},
        {"http://127.0.0.1:" + std::to_string(full.Port()) + "/ok", ErrorState::ConnectionTimedOut, 0,
         "Connection Timed Out!"},
    };
    for (const auto& c : cases) {
        Result r;
        manager.GetRequest(Uri::Parse(c.url), Succeed(r), Fail(r));
        ASSERT_TRUE(Pump(r)) << c.url;
        ASSERT_TRUE(r.error.has_value()) << c.url;
        EXPECT_EQ(r.error->state, c.state) << c.url;
        EXPECT_EQ(r.error->code, c.code) << c.url;
        // The text for a refused connection comes from the transport and may vary by platform, so
        // it must just be there and must not be the "No Exception" wording.
        if (c.message.empty()) {
            EXPECT_FALSE(r.error->message.empty());
            EXPECT_NE(r.error->message, "No Exception");
        } else {
            EXPECT_EQ(r.error->message, c.message) << c.url;
        }
    }
    EXPECT_EQ(NetworkError(ErrorState::Unknown, 404, "no such crew").ToString(),
              "Request state :Unknown\n Return code:404\n message:no such crew");
}

TEST_F(NetworkManagerTest, AbortOneAndAbortAll) {
    auto& manager = NetworkManager::Instance();
    loopback::Listener silent(false);
    const auto url = Uri::Parse("http://127.0.0.1:" + std::to_string(silent.Port()) + "/ok");
    Result first, second, third;
    const auto tag1 = manager.GetRequest(url, Succeed(first), Fail(first));
    const auto tag2 = manager.PostRequest(url, "{}", Succeed(second), Fail(second));
    const auto tag3 = manager.GetRequest(url, Succeed(third), Fail(third));
    engine::HttpClient::Poll();

    manager.AbortRequest(tag1);
    // An unknown tag is ignored: the two other requests stay listed, as the size below shows.
    manager.AbortRequest("no such tag");
    EXPECT_EQ(manager.httpRequestDic.count(tag1), 0u);
    EXPECT_EQ(manager.httpRequestDic.size(), 2u);
    // The tag has already left the list, but the caller is still owed a failure callback, which is
    // awaited by pumping. The second request must not have been touched by then.
    ASSERT_TRUE(Pump(first));
    EXPECT_EQ(first.error->state, ErrorState::Aborted);
    EXPECT_EQ(first.error->message, "Request Aborted!");
    EXPECT_FALSE(second.done);

    manager.AbortAll();
    EXPECT_TRUE(manager.httpRequestDic.empty());
    ASSERT_TRUE(loopback::PumpUntil([&] { return second.done && third.done; }));
    EXPECT_EQ(second.error->state, ErrorState::Aborted);
    EXPECT_EQ(third.error->state, ErrorState::Aborted);
    EXPECT_NE(tag2, tag3);
}

TEST_F(NetworkManagerTest, TagsCountFromOneAcrossBothMethods) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so this is the run's first request.
    EXPECT_EXIT(
        {
            Servers();
            auto& manager = NetworkManager::Instance();
            const auto get = manager.GetRequest(Uri::Parse(Servers().dev.Url("/ok")), {}, {});
            const auto post = manager.PostRequest(Uri::Build(Servers().dev.Domain() + "/echo"), "{}", {}, {});
            std::exit(get == "1" && post == "2" && manager.lastRequestId == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NetworkManagerTest, RefusedMainServerDropsBehindTheFirstBackup) {
    // The mode is set before the request type is first used, because its score table is built from
    // the domains in force.
    NetworkConfigLoader::Instance().SetIsProductServer(true);
    PingRequest<1> request;
    EXPECT_EQ(request.ApiDomain(), "127.0.0.1:" + std::to_string(Servers().refusedPort));
    Result refused;
    request.Request(
        [&](const PingOutput& o) {
            refused.text = o.output;
            refused.done = true;
        },
        [&](const NetworkError& e) {
            refused.error = e;
            refused.done = true;
        });
    ASSERT_TRUE(Pump(refused));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->code, 0);

    EXPECT_EQ(request.ApiDomain(), Servers().backup1.Domain());
    // The backup is shared by the run, so the check counts from the present number of hits and not
    // from zero.
    const int before = Servers().backup1.Hits();
    Result served;
    request.Request(
        [&](const PingOutput& o) {
            served.text = o.output;
            served.done = true;
        },
        [&](const NetworkError& e) {
            served.error = e;
            served.done = true;
        });
    ASSERT_TRUE(Pump(served));
    EXPECT_EQ(served.text, "hello");
    EXPECT_EQ(Servers().backup1.Hits(), before + 1);
    // The table keeps the configured order. Scores go from 0, 0, 0 to -1, 0, 0 after the refusal,
    // where the first backup wins the tie with the second, and to -1, 1, 0 after its success.
    const auto& table = PingRequest<1>::apiDomainConnDict();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].second, -1);
    EXPECT_EQ(table[1].second, 1);
    EXPECT_EQ(table[2].second, 0);
    // Another request type keeps its own table.
    EXPECT_EQ(PingRequest<2>().ApiDomain(), "127.0.0.1:" + std::to_string(Servers().refusedPort));
}

TEST_F(NetworkManagerTest, PathsFollowTheSchemeRules) {
    NetworkConfigLoader::Instance().SetIsProductServer(false);
    PingRequest<3> get;
    EXPECT_EQ(get.Path(true), "http://" + Servers().dev.Domain() + "/ok");
    get.IsHttpForGetRequest(false);
    EXPECT_EQ(get.Path(true), "https://" + Servers().dev.Domain() + "/ok");
    PingRequest<4, Modules::Network::Method::Post> post;
    EXPECT_EQ(post.Path(false), Servers().dev.Domain() + "/echo");
    EXPECT_EQ(Uri::Build(post.Path(false)).ToString(), "http://" + Servers().dev.Domain() + "/echo");
    post.ConfigHttpDomain(false);
    EXPECT_EQ(post.Path(false), "/echo");
    // Development mode: the only backup is the development server itself.
    using PostPing = PingRequest<4, Modules::Network::Method::Post>;
    // The main domain and its single backup are the same text here, and a duplicate is entered
    // once: one row, not two.
    EXPECT_EQ(PostPing::apiDomainConnDict().size(), 1u);
}

TEST_F(NetworkManagerTest, HeaderRulesAndTheTokenStaysOutOfLogs) {
    NetworkConfigLoader::Instance().SetIsProductServer(false);
    const std::string token = "tok-5ecret-XYZ";
    std::vector<std::string> logLines;
    const int subscription = engine::Log::Subscribe([&](const engine::LogMessage& m) { logLines.push_back(m.text); });
    DebugExt::Clear();

    PingRequest<5, Modules::Network::Method::Post> post;
    // With the token in the body as well as the header, masking just the header would not pass the
    // checks below.
    post.RequestAPI.input.note = token;  // a body that happens to hold the token
    post.ConfigHttpHeader(true, token);
    Result withToken;
    post.Request(
        [&](const PingOutput& o) {
            withToken.text = o.output;
            withToken.done = true;
        },
        [&](const NetworkError& e) {
            withToken.error = e;
            withToken.done = true;
        });
    ASSERT_TRUE(Pump(withToken));
    auto headers = Servers().dev.LastHeaders();
    EXPECT_EQ(headers.find("Authorization")->second, "Bearer " + token);
    EXPECT_EQ(headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(withToken.text, R"({"note":")" + token + R"("})");  // the caller gets the real text

    PingRequest<6> get;
    get.RequestAPI.input.note = token;
    Result getResult;
    get.Request([&](const PingOutput&) { getResult.done = true; }, [&](const NetworkError&) { getResult.done = true; });
    ASSERT_TRUE(Pump(getResult));

    // The flag keeps the loop from passing on nothing: without it, an empty list of lines would
    // satisfy the search for the token. The same goes for the logged body further down. Searching
    // backwards from position 0 tests for a prefix.
    bool sawUrl = false;
    for (const auto& line : DebugExt::Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        sawUrl = sawUrl || line.text.rfind("url: ", 0) == 0;
    }
    EXPECT_TRUE(sawUrl);
    bool sawBody = false;
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        sawBody = sawBody || line.rfind("Request with body : ", 0) == 0;
    }
    EXPECT_TRUE(sawBody);
    engine::Log::Unsubscribe(subscription);

    // An empty token must remove the Authorization header of the earlier request, not send "Bearer
    // " with nothing after it. The content type stays.
    post.ConfigHttpHeader(true, "");
    Result noToken;
    post.Request([&](const PingOutput&) { noToken.done = true; }, [&](const NetworkError&) { noToken.done = true; });
    ASSERT_TRUE(Pump(noToken));
    headers = Servers().dev.LastHeaders();
    EXPECT_EQ(headers.count("Authorization"), 0u);
    EXPECT_EQ(headers.find("Content-Type")->second, "application/json");

    NetworkManager::Instance().ConfigHTTPHeader(std::nullopt);  // ignored
    EXPECT_TRUE(NetworkManager::Instance().httpHeaderDic.has_value());
}

TEST(DebugExtTest, KeepsTheNewestLinesPerTopic) {
    DebugExt::Clear();
    for (std::size_t i = 0; i < DebugExt::CAPACITY + 5; ++i) DebugExt::Temp("line " + std::to_string(i));
    DebugExt::Ads("ads ready");
    const auto lines = DebugExt::Lines();
    ASSERT_EQ(lines.size(), DebugExt::CAPACITY);
    EXPECT_EQ(lines.front().text, "line 6");
    EXPECT_EQ(lines.back().topic, Modules::Utilities::DebugTopic::Ads);
    DebugExt::Clear();
}

namespace {

const std::string TOKEN = "tok-Hq7Zp2Lw9Xv4";
const std::string KEY = "key-Rb8Nc3Mf6Ty1";

// The path of a raw request head ("GET /path HTTP/1.1").
std::string PathOf(const std::string& head) {
    // For "GET /login HTTP/1.1" the spaces are at 3 and 10, so 6 characters are taken from index
    // 4: "/login".
    const auto first = head.find(' ');
    const auto second = head.find(' ', first + 1);
    return head.substr(first + 1, second - first - 1);
}

// The value of a request header, as the client sent it.
std::string HeaderOf(const std::string& head, const std::string& name) {
    // The line break before the name ties the match to the start of a line, so a longer name that
    // ends the same way is not taken. Case must match. The 4 added below covers that break and the
    // colon with its space; a missing header gives an empty string.
    const auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const auto start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

std::string Answer(const std::string& statusLine, const std::string& body) {
    // The length is counted in bytes from the body itself. The client relies on it to know where
    // the answer ends, so the two must not drift apart.
    return "HTTP/1.1 " + statusLine +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Appends whole copies, so the result may run past the requested size: 3 characters repeated for
// 10 bytes give 12. The extra room reserved above covers that overshoot.
std::string Repeat(const std::string& text, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + text.size());
    while (out.size() < bytes) out += text;
    return out;
}

// Registers the backend secret the way the game does: the setting, read by the loader.
void RegisterKey() {
    ::setenv(NetworkConfigLoader::SECRET_KEY_ENV, KEY.c_str(), 1);
    // Building the loader is what makes the key known to the masking, so the object itself is not
    // used. It needs a record to load, which the fixture has installed by then. The variable is
    // removed afterwards so that later loaders do not pick it up.
    NetworkConfigLoader loader;
    ::unsetenv(NetworkConfigLoader::SECRET_KEY_ENV);
}

// Every text the layer writes or hands out where a person could read it.
class Transcript {
public:
    Transcript() {
        // The callback keeps this object's address, so a Transcript has to stay where it was built
        // until its destructor unsubscribes.
        subscription_ = engine::Log::Subscribe([this](const engine::LogMessage& m) { log_.push_back(m.text); });
    }
    ~Transcript() { engine::Log::Unsubscribe(subscription_); }
    void Add(const NetworkError& error) {
        errors_.push_back(error.message);
        // The message and the composed text are kept separately, since callers may show either
        // one.
        errors_.push_back(error.ToString());
    }
    // Names the first text that holds the secret, with where it was found.
    std::optional<std::string> Find(const std::string& secret) const {
        for (const auto& line : log_) {
            if (line.find(secret) != std::string::npos) return "engine log: " + line.substr(0, 200);
        }
        // Reads the kept lines at the time of the call, so DebugExt must not be cleared before the
        // search.
        for (const auto& line : DebugExt::Lines()) {
            if (line.text.find(secret) != std::string::npos) return "DebugExt: " + line.text.substr(0, 200);
        }
        for (const auto& text : errors_) {
            if (text.find(secret) != std::string::npos) return "NetworkError: " + text.substr(0, 200);
        }
        return std::nullopt;
    }
    std::size_t LogSize() const { return log_.size(); }

private:
    int subscription_ = 0;
    std::vector<std::string> log_;
    std::vector<std::string> errors_;
};

}  // namespace

TEST_F(NetworkManagerTest, HostileAnswersNeverShowTheTokenOrTheKey) {
    auto& manager = NetworkManager::Instance();
    RegisterKey();
    // Leaves out Authorization, so the token is still unknown when the login answer is logged.
    // That is the situation the last check of this test depends on.
    manager.ConfigHTTPHeader(NetworkManager::Header{{"Content-Type", "application/json"}});  // not logged in yet
    DebugExt::Clear();
    Transcript transcript;

    // Each path brings a secret back by another way: in a JSON message, in the reason phrase of
    // the status line, in a server error, in a very long message, and in a successful answer.
    loopback::RawServer server([](loopback::RawServer::Connection& c) {
        const std::string path = PathOf(c.Request());
        const std::string authorization = HeaderOf(c.Request(), "Authorization");
        if (path == "/login") {
            c.Send(Answer("200 OK", R"({"token":")" + TOKEN + R"("})"));
        } else if (path == "/whoami") {
            c.Send(
                Answer("401 Unauthorized", R"({"code":"401","message":"bad credentials: )" + authorization + R"("})"));
        } else if (path == "/reason") {
            c.Send(Answer("403 Forbidden " + authorization, "<html>no</html>"));
        } else if (path == "/key") {
            c.Send(Answer("500 Internal Server Error", R"({"message":"the server knows )" + KEY + R"("})"));
        } else if (path == "/big401") {
            c.Send(Answer("401 Unauthorized", R"({"message":")" + Repeat(authorization + " ", 80 * 1024) + R"("})"));
        } else if (path == "/both") {
            c.Send(Answer("200 OK", TOKEN + " " + KEY));
        }
    });

    // The login answer brings the token; its line is kept before the token is registered.
    Result login;
    manager.GetRequest(Uri::Parse(server.Url("/login")), Succeed(login), Fail(login));
    ASSERT_TRUE(Pump(login));
    ASSERT_EQ(login.text, R"({"token":")" + TOKEN + R"("})");  // the caller gets the real answer
    // Setting the header also registers the token, without the word "Bearer" in front: the
    // expected texts below keep that word readable and the bare token in the login line is masked
    // too.
    manager.ConfigHTTPHeader(
        NetworkManager::Header{{"Content-Type", "application/json"}, {"Authorization", "Bearer " + TOKEN}});

    struct Case {
        const char* path;
        int code;
        const char* shown;  // a part of the message that stays readable
    };
    // The first three stay readable around the mask. The last body is over 80 KiB and is not used
    // for the message, so the status text appears instead.
    const Case cases[] = {
        {"/whoami", 401, "bad credentials: Bearer ***"},
        {"/reason", 403, "Forbidden Bearer ***"},
        {"/key", 500, "the server knows ***"},
        {"/big401", 401, "Unauthorized"},
    };
    for (const auto& c : cases) {
        Result r;
        manager.GetRequest(Uri::Parse(server.Url(c.path)), Succeed(r), Fail(r));
        ASSERT_TRUE(Pump(r)) << c.path;
        ASSERT_TRUE(r.error.has_value()) << c.path;
        EXPECT_EQ(r.error->code, c.code) << c.path;
        EXPECT_NE(r.error->message.find(c.shown), std::string::npos) << r.error->message;
        transcript.Add(*r.error);
    }

    // A caller's callback that fails with the answer in its text.
    Result thrown;
    // The callback throws while the client is being pumped. The exception must not escape to the
    // test, and its text, which holds both secrets, must be masked in whatever is logged.
    manager.GetRequest(
        Uri::Parse(server.Url("/both")),
        [&](const std::string& text) {
            thrown.done = true;
            throw std::runtime_error("unexpected answer " + text);
        },
        Fail(thrown));
    const std::size_t logBefore = transcript.LogSize();
    ASSERT_TRUE(Pump(thrown));
    // The log has to have grown; otherwise the failure could have been swallowed in silence and
    // the searches below would prove nothing about it.
    EXPECT_GT(transcript.LogSize(), logBefore);

    EXPECT_EQ(transcript.Find(TOKEN), std::nullopt);
    EXPECT_EQ(transcript.Find(KEY), std::nullopt);
    // This line was kept before the token was registered, so finding it masked shows that
    // registering a secret also rewrites lines already held.
    bool sawLogin = false;
    for (const auto& line : DebugExt::Lines())
        sawLogin = sawLogin || line.text == R"(request succeed with response : {"token":"***"})";
    EXPECT_TRUE(sawLogin);
    DebugExt::Clear();
}

TEST_F(NetworkManagerTest, HugeAndDeepErrorBodiesFallBackToTheStatusText) {
    auto& manager = NetworkManager::Instance();
    // Three bodies that must not supply the message: 30 MiB of opening brackets, a valid object
    // nested 40 arrays deep, and a valid object with 70 KiB of padding. The server refers to them,
    // so they are declared before it.
    const std::string brackets(30 * heap::MiB, '[');
    const std::string nested = R"({"message":"deep","more":)" + std::string(40, '[') + std::string(40, ']') + "}";
    const std::string padded = R"({"message":"padded","pad":")" + std::string(70 * 1024, ' ') + R"("})";
    loopback::RawServer server([&](loopback::RawServer::Connection& c) {
        const std::string path = PathOf(c.Request());
        const std::string& body = path == "/brackets" ? brackets : path == "/nested" ? nested : padded;
        // Head and body are sent separately, which avoids building a second 30 MiB string while
        // the memory of this process is being watched.
        c.Send("HTTP/1.1 400 Bad Request\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        c.Send(body);
    });
    for (const char* path : {"/brackets", "/nested", "/padded"}) {
        heap::PeakWatch watch;
        Result r;
        manager.GetRequest(Uri::Parse(server.Url(path)), Succeed(r), Fail(r));
        ASSERT_TRUE(loopback::PumpUntil([&] {
            // Samples on each round of pumping, because the peak may come and go before the
            // request is done.
            watch.Sample();
            return r.done;
        })) << path;
        ASSERT_TRUE(r.error.has_value()) << path;
        EXPECT_EQ(r.error->code, 400) << path;
        EXPECT_EQ(r.error->message, "Bad Request") << path;
        // Beyond the body itself, reading it costs next to nothing.
        if (std::string(path) == "/brackets") {
            // The limit is 34 MiB for a body of 30. One more full copy would reach 60, and memory
            // spent on each open bracket would pass the limit as well.
            EXPECT_LT(watch.Growth(), brackets.size() + 4 * heap::MiB);
        }
    }
}

TEST_F(NetworkManagerTest, HugeAnswersKeepShortMaskedDiagnostics) {
    auto& manager = NetworkManager::Instance();
    manager.ConfigHTTPHeader(NetworkManager::Header{{"Authorization", "Bearer " + TOKEN}});
    const std::string body = Repeat(TOKEN, 4 * heap::MiB);
    loopback::RawServer server([&](loopback::RawServer::Connection& c) { c.Send(Answer("200 OK", body)); });
    DebugExt::Clear();
    // Starts after the test's own 4 MiB body has been built, so that body does not count as held
    // memory.
    const heap::PeakWatch watch;
    for (int i = 0; i < 10; ++i) {
        // Declared inside the loop, so each answer is released before the next request. Ten
        // answers still held would come to 40 MiB, far over the limit of 2 MiB below.
        Result r;
        manager.GetRequest(Uri::Parse(server.Url("/tokens")), Succeed(r), Fail(r));
        ASSERT_TRUE(Pump(r));
        ASSERT_EQ(r.text->size(), body.size());
    }
    // Ten answers of 4 MiB are gone once delivered; the diagnostics keep a few KiB.
    EXPECT_LT(watch.Held(), 2 * heap::MiB);
    // The prefix is 32 characters long, and the length in the tail is that of the whole line
    // before masking and cutting. The body is the token over and over, and neighbouring matches
    // merge into a single mask.
    const std::string expected =
        "request succeed with response : ***... (" + std::to_string(body.size() + 32) + " bytes)";
    int seen = 0;
    for (const auto& line : DebugExt::Lines()) {
        EXPECT_LE(line.text.size(), 4096u + 32);  // 4 KiB and the length tail
        seen += line.text == expected;
    }
    EXPECT_EQ(DebugExt::Lines().back().text, expected);
    EXPECT_EQ(seen, 10);
    DebugExt::Clear();
}

// Routes to a stalling server path; its own type, so its own score table.
struct StallOperation : Modules::Network::RequestOperation {
    std::string Route() const override { return "/ok"; }
    Modules::Network::Method Method() const override { return Modules::Network::Method::Get; }
};
// This combination of types is used by no other test here, so its scores are not touched by the
// ping requests.
struct QueuedPing : ClientBaseRequest<StallOperation, PingInput, PingOutput> {};

TEST_F(NetworkManagerTest, RequestQueuedBehindStalledOnesSucceedsAndKeepsTheScore) {
    NetworkConfigLoader::Instance().SetIsProductServer(false);
    auto& manager = NetworkManager::Instance();
    // Every connection the client may open to the server (3) is held by a stalled request.
    Result stalled[3];
    // These go straight to the manager and not through a request type, so their failures do not
    // enter the score table checked below.
    for (auto& r : stalled) manager.GetRequest(Uri::Parse(Servers().dev.Url("/stall")), Succeed(r), Fail(r));
    QueuedPing ping;
    ASSERT_EQ(ping.ApiDomain(), Servers().dev.Domain());
    const auto& table = QueuedPing::apiDomainConnDict();
    // The table is a reference, so the score has to be copied now to have something to compare
    // with after the request.
    const int scoreBefore = table[0].second;
    Result queued;
    ping.Request(
        [&](const PingOutput& o) {
            queued.text = o.output;
            queued.done = true;
        },
        [&](const NetworkError& e) {
            queued.error = e;
            queued.done = true;
        });
    // The server holds its answers for 3 s and the client gives up after 1, so the timeouts free
    // the connections. The queued request must then succeed, which shows that its own time limit
    // does not run while it waits for a connection.
    ASSERT_TRUE(
        loopback::PumpUntil([&] { return queued.done && stalled[0].done && stalled[1].done && stalled[2].done; }));
    for (const auto& r : stalled) {
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->state, ErrorState::TimedOut);
    }
    // Must come before the text check, and the message is evaluated just when the assertion fails,
    // so the empty error is not read on success.
    ASSERT_FALSE(queued.error.has_value()) << queued.error->ToString();
    EXPECT_EQ(queued.text, "hello");
    // Exactly one point more: the success was counted, and neither the wait nor the stalled
    // neighbours cost the server anything.
    EXPECT_EQ(table[0].second, scoreBefore + 1);
}
