// Frame-thread cost of what the backend layer does with a hostile answer: the diagnostic line
// of a huge answer made of the token, the masked failure message, the read of a huge or
// deeply nested error body, and the HTTP client's polls while a compressed bomb arrives. Each
// must stay far below a frame whatever the answer's size.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/platform/HttpClient.h"
#include "tests/support/Compressed.h"
#include "tests/support/LoopbackListener.h"

#include "game/network/DebugExt.h"
#include "game/network/ErrorMessageEntity.h"

namespace {

using Modules::Network::ErrorMessageEntity;
using Modules::Utilities::DebugExt;

const std::string TOKEN = "eyJhbGciOiJIUzI1NiJ9.crew-bench-token";

std::string Repeated(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + TOKEN.size());
    while (out.size() < bytes) out += TOKEN;
    return out;
}

void BM_DiagnosticLineOfAnswer(benchmark::State& state) {
    DebugExt::SetSecret("Authorization", TOKEN);
    const std::string body = Repeated(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) DebugExt::Network("request succeed with response : ", body);
    DebugExt::Clear();
    DebugExt::SetSecret("Authorization", "");
}
BENCHMARK(BM_DiagnosticLineOfAnswer)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_RedactFailureMessage(benchmark::State& state) {
    DebugExt::SetSecret("Authorization", TOKEN);
    const std::string message = Repeated(ErrorMessageEntity::MAX_BODY_BYTES);
    for (auto _ : state) benchmark::DoNotOptimize(DebugExt::Redact(message));
    DebugExt::SetSecret("Authorization", "");
}
BENCHMARK(BM_RedactFailureMessage)->Unit(benchmark::kMicrosecond);

void BM_ErrorBodyOfBrackets(benchmark::State& state) {
    const std::string body(static_cast<std::size_t>(state.range(0)) << 10, '[');
    for (auto _ : state) benchmark::DoNotOptimize(ErrorMessageEntity::Parse(body));
}
// 64 KiB is read up to the depth limit; 30 MiB is refused by its size.
BENCHMARK(BM_ErrorBodyOfBrackets)->Arg(64)->Arg(30 * 1024)->Unit(benchmark::kMicrosecond);

void BM_ErrorBodyOfTypicalAnswer(benchmark::State& state) {
    const std::string body = R"({"code":"E401","message":"the crew's token has expired"})";
    for (auto _ : state) benchmark::DoNotOptimize(ErrorMessageEntity::Parse(body));
}
BENCHMARK(BM_ErrorBodyOfTypicalAnswer);

double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One answer of 64 MiB of zeros compressed (twice the body cap) from a loopback server: the
// iteration time is the client's whole work for the answer, `max_poll_ms` the longest single
// Poll, both in this thread's CPU time (the server's thread is not counted). Goal: every Poll
// far below a 22 ms frame.
void BM_PollsWhileACompressedBombArrives(benchmark::State& state) {
    const std::string zeros(64u << 20, '\0');
    const char* coding = state.range(0) == 0 ? "gzip" : state.range(0) == 1 ? "deflate" : "br";
    const std::string body = state.range(0) == 0   ? compressed::Gzip(zeros)
                             : state.range(0) == 1 ? compressed::Zlib(zeros)
                                                   : compressed::Brotli(zeros);
    const std::string answer = std::string("HTTP/1.1 500 Internal Server Error\r\nContent-Encoding: ") + coding +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    loopback::RawServer server([&](loopback::RawServer::Connection& connection) { connection.Send(answer); });
    double longest = 0;
    int polls = 0;
    for (auto _ : state) {
        bool done = false;
        auto request = engine::HttpRequest::Create(server.Url("/bomb"), engine::HttpMethod::Get,
                                                   [&](engine::HttpRequest&, engine::HttpResponse*) { done = true; });
        double work = 0;
        const double start = ThreadMilliseconds();
        request->Send();
        work += ThreadMilliseconds() - start;
        while (!done) {
            const double before = ThreadMilliseconds();
            engine::HttpClient::Poll();
            const double spent = ThreadMilliseconds() - before;
            longest = std::max(longest, spent);
            work += spent;
            ++polls;
            if (!done) engine::HttpClient::Wait(std::chrono::milliseconds(2));
        }
        state.SetIterationTime(work / 1e3);
    }
    state.counters["max_poll_ms"] = longest;
    state.counters["polls"] = benchmark::Counter(polls, benchmark::Counter::kAvgIterations);
    state.SetLabel(coding);
}
BENCHMARK(BM_PollsWhileACompressedBombArrives)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
