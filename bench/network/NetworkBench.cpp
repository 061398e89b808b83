// Frame-thread cost of what the backend layer does with a hostile answer: the diagnostic line
// of a huge answer made of the token, the masked failure message, and the read of a huge or
// deeply nested error body. Each must stay far below a frame whatever the answer's size.
#include <benchmark/benchmark.h>

#include <string>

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

}  // namespace

BENCHMARK_MAIN();
