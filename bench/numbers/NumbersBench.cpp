// Workloads W1 to W6 of the big-number comparison: each benchmark iteration is one whole run of
// N operations; five timed runs after an untimed warm-up, median (with min and max) reported as
// operations per second. Check values are printed before the figures.
//
// When the peer benchmark is installed (a copy of shared/bench/peers-bignum with its packages,
// /tmp/peers-bignum by default, or the folder BIGNUM_PEERS names), its double-mantissa library
// runs first, in this same run, and a table sets each of our figures beside its figure.
// --rounds=N runs the peer and ours alternately N times: on a shared machine the speed of both
// moves by up to 2x within a minute, so the median of the rounds' ratios is the figure to quote.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/numbers/BigNumber.h"

using Modules::Patterns::BigDecimal;
using Modules::Patterns::BigNumber;

namespace {

// 3 * digits + floor(log10(|mantissa|)) of a non-zero value, as the type keeps it.
int64_t Exponent10(const BigNumber& v) { return v.Exponent10(); }

// Values keep the order of the texts: W1 and W6 pick them by position, so reordering, adding or
// dropping one changes their check values.
std::vector<BigNumber> ParseAll(std::initializer_list<const char*> texts) {
    std::vector<BigNumber> out;
    for (const char* t : texts) out.push_back(BigNumber::Parse(t));
    return out;
}

// Runs the workload untimed until at least 3 runs and 1 s have passed.
template <typename F>
void WarmUp(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    // The two conditions are joined by "or", so both must be met to stop: a 10 ms workload runs
    // about 100 times, one of 2 s runs three times.
    for (int runs = 0; runs < 3 || std::chrono::steady_clock::now() - start < std::chrono::seconds(1); ++runs) run();
}

// Operations in one run of each workload. The expected values in PrintChecks hold for these counts
// and must be worked out again when a count changes.
constexpr int64_t kN1 = 1000000, kN2 = 200000, kN3 = 500000, kN4 = 200000, kN5 = 200000, kN6 = 1000000;

// Adds six prices in turn to a running total. Every sum feeds the next addition, so the work is a
// true chain, and the total doubles as the check value.
BigNumber W1Run() {
    static const std::vector<BigNumber> prices = ParseAll({"5", "20", "37.5", "1.5K", "2.5M", "7.25B"});
    BigNumber x;
    for (int64_t i = 0; i < kN1; ++i) {
        const BigNumber& p = prices[static_cast<std::size_t>(i % 6)];
        // Handing out the address makes the compiler assume the value may be read or changed here,
        // so it can neither precompute the sum nor drop it.
        benchmark::DoNotOptimize(&p);
        x = x + p;
        benchmark::DoNotOptimize(&x);
    }
    return x;
}

// Adds two values 30 decimal orders apart. The operands stay the same in all iterations, so
// without the barriers the addition could be done once outside the loop.
int64_t W2Run() {
    static const BigNumber a = BigNumber::Parse("1.5f"), b = BigNumber::Parse("7");
    int64_t checksum = 0;
    for (int64_t i = 0; i < kN2; ++i) {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        const BigNumber r = a + b;
        benchmark::DoNotOptimize(&r);
        // 1.5f is 1.5e30, so each sum adds 30 to the checksum.
        checksum += Exponent10(r);
    }
    return checksum;
}

// Each step scales y by 1.07 / 1.05, about 1.019, so 500,000 steps take 100 to around 1.7e4099,
// far past the range of a double. A multiplication and its division count together as one
// operation in ops/s.
BigNumber W3Run() {
    static const BigNumber k1 = BigNumber::Parse("1.07"), k2 = BigNumber::Parse("1.05");
    BigNumber y = BigNumber::Parse("100");
    for (int64_t i = 0; i < kN3; ++i) {
        benchmark::DoNotOptimize(&k1);
        benchmark::DoNotOptimize(&k2);
        y = (y * k1) / k2;
        benchmark::DoNotOptimize(&y);
    }
    return y;
}

// Built on the first call and shared by W4Run and PrintChecks, which prints the first four.
const std::vector<BigNumber>& W4Values() {
    static const std::vector<BigNumber> vals = [] {
        std::vector<BigNumber> v;
        // k runs from 0 to 20 and gives 21 values, the divisor W4Run uses for its index; entry 0
        // of NOTATIONS is skipped.
        for (std::size_t k = 0; k <= 20; ++k)
            v.push_back(BigNumber::Parse("123.456789" + std::string(BigNumber::NOTATIONS[k + 1])));
        return v;
    }();
    return vals;
}

int64_t W4Run() {
    const auto& vals = W4Values();
    int64_t checksum = 0;
    for (int64_t i = 0; i < kN4; ++i) {
        const BigNumber& v = vals[static_cast<std::size_t>(i % 21)];
        benchmark::DoNotOptimize(&v);
        const std::string s = v.ToString();
        benchmark::DoNotOptimize(s.data());
        // Summing the lengths gives a check value that depends on every text made.
        checksum += static_cast<int64_t>(s.size());
    }
    return checksum;
}

// Parses five texts in turn: a plain whole number, a fraction below one and three with suffixes.
// The exponent of each result goes into the checksum.
int64_t W5Run() {
    static const std::array<std::string, 5> texts{"1.5K", "22.5f", "750", "0.5", "999zz"};
    int64_t checksum = 0;
    for (int64_t i = 0; i < kN5; ++i) {
        const std::string& t = texts[static_cast<std::size_t>(i % 5)];
        benchmark::DoNotOptimize(t.data());
        const BigNumber v = BigNumber::Parse(t);
        benchmark::DoNotOptimize(&v);
        // 0.5 has exponent -1, so this term can lower the sum.
        checksum += Exponent10(v);
    }
    return checksum;
}

// Compares every ordered pair of the eight values, equal ones included: i % 8 picks the left one
// and i / 8 % 8 the right, so 64 steps cover all pairs.
int64_t W6Run() {
    static const std::vector<BigNumber> V = ParseAll({"1tt", "0.01", "7.5B", "3.5", "42q", "7.25B", "99.9cc", "1.5f"});
    int64_t count = 0;
    for (int64_t i = 0; i < kN6; ++i) {
        const BigNumber& a = V[static_cast<std::size_t>(i % 8)];
        const BigNumber& b = V[static_cast<std::size_t>((i / 8) % 8)];
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        // The operator changes after each block of 64 pairs. Exactly one of a < b and a >= b holds
        // for a pair, so two blocks together count 64, whatever the values are.
        const bool c = ((i / 64) % 2 == 0) ? a < b : a >= b;
        benchmark::DoNotOptimize(c);
        count += c ? 1 : 0;
    }
    return count;
}

// Each workload warms up once, before its first timed repetition; `warmed` belongs to it.
template <typename F>
void RunWorkload(benchmark::State& state, bool& warmed, int64_t n, F run) {
    // The library calls the benchmark function again for each repetition, so the flag must outlive
    // the call; each caller keeps it in a static of its own.
    if (!warmed) {
        WarmUp(run);
        warmed = true;
    }
    for (auto _ : state) {
        auto result = run();
        benchmark::DoNotOptimize(&result);
    }
    // A rate counter is divided by the measured time. It is set to the operations of one run,
    // which is right only while Configure holds the benchmark to one iteration.
    state.counters["ops/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

void BM_W1_AddChain(benchmark::State& state) {
    static bool warmed = false;
    RunWorkload(state, warmed, kN1, W1Run);
}
void BM_W2_MixedMagnitudeAdd(benchmark::State& state) {
    static bool warmed = false;
    RunWorkload(state, warmed, kN2, W2Run);
}
void BM_W3_MultiplyDivide(benchmark::State& state) {
    static bool warmed = false;
    RunWorkload(state, warmed, kN3, W3Run);
}
void BM_W4_Format(benchmark::State& state) {
    static bool warmed = false;
    RunWorkload(state, warmed, kN4, W4Run);
}
void BM_W5_Parse(benchmark::State& state) {
    static bool warmed = false;
    RunWorkload(state, warmed, kN5, W5Run);
}
void BM_W6_Compare(benchmark::State& state) {
    static bool warmed = false;
    RunWorkload(state, warmed, kN6, W6Run);
}

// The rate uses wall time because of UseRealTime. With aggregates only, the single repetitions are
// not reported, so FigureReporter works from the aggregates.
void Configure(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
    // The library provides the median but not min and max. FigureReporter looks for these names,
    // and the statistics apply to the counters too, so min of ops/s is the slowest run.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

BENCHMARK(BM_W1_AddChain)->Apply(Configure);
BENCHMARK(BM_W2_MixedMagnitudeAdd)->Apply(Configure);
BENCHMARK(BM_W3_MultiplyDivide)->Apply(Configure);
BENCHMARK(BM_W4_Format)->Apply(Configure);
BENCHMARK(BM_W5_Parse)->Apply(Configure);
BENCHMARK(BM_W6_Compare)->Apply(Configure);

// --- the peer ---------------------------------------------------------------------------

struct Figure {
    // Operations per second; a field stays 0 until its aggregate has been reported.
    double median = 0, min = 0, max = 0;
};

std::filesystem::path PeerFolder() {
    const char* chosen = std::getenv("BIGNUM_PEERS");
    // An empty variable counts as unset; as a path it would make RunPeer look in the working
    // directory.
    return chosen != nullptr && chosen[0] != '\0' ? std::filesystem::path(chosen) : "/tmp/peers-bignum";
}

// The double-mantissa library's figures by workload (W1 .. W6, W4b), or none when the peer is
// not installed or does not run.
std::optional<std::map<std::string, Figure>> RunPeer() {
    const std::filesystem::path folder = PeerFolder();
    // With an error code, exists returns false on a failure such as a forbidden folder instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::exists(folder / "bench.mjs", ec) ||
        !std::filesystem::exists(folder / "node_modules" / "break_infinity.js", ec)) {
        std::printf("Peer benchmark not installed in %s (see shared/bench/peers-bignum/README.md): no comparison.\n",
                    folder.c_str());
        return std::nullopt;
    }
    std::printf("Running the peer (break_infinity.js) in %s ...\n", folder.c_str());
    // Shows the line before the long wait, even when the output is buffered.
    std::fflush(stdout);
    // The folder is ours to choose, but it goes through the shell quoted all the same.
    std::string quoted = "'";
    // A quote inside the path closes the quoted text, adds an escaped quote and opens it again:
    // it's becomes 'it'\''s'.
    for (const char c : folder.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    // If cd fails, node is not started and the shell's status is non-zero, which is handled below.
    const std::string command = "cd " + quoted + " && node bench.mjs --lib=break_infinity 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char buf[4096];
    // Reads until the peer closes its output, before pclose waits for it: closing early could end
    // the peer in the middle of its report.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof(buf), pipe)) > 0;) output.append(buf, n);
    // This is the raw wait status, not the exit code: exit code 1 shows as 256, and 127, the
    // shell's code for a command not found, as 32512.
    const int status = pclose(pipe);
    if (status != 0 || output.empty()) {
        std::printf("The peer did not run (status %d): no comparison.\n", status);
        return std::nullopt;
    }
    std::map<std::string, Figure> figures;
    // Broken JSON, a missing key and a value of the wrong type all throw this exception family.
    // One bad workload therefore discards the whole report, not just its own row.
    try {
        const nlohmann::json report = nlohmann::json::parse(output);
        for (const auto& [name, w] : report.at("workloads").items())
            figures[name] = {w.at("opsPerSec").get<double>(), w.at("minOpsPerSec").get<double>(),
                             w.at("maxOpsPerSec").get<double>()};
    } catch (const nlohmann::json::exception& e) {
        std::printf("The peer's report does not read (%s): no comparison.\n", e.what());
        return std::nullopt;
    }
    return figures;
}

// Keeps the median, min and max ops/s of each workload as the console shows them.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // Receives the aggregates of a benchmark, copies the three it needs and passes everything on,
    // so the console output stays as usual.
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            const auto counter = run.counters.find("ops/s");
            if (counter == run.counters.end()) continue;
            const std::string name = run.run_name.function_name;  // BM_W1_AddChain
            // Takes the two characters after "BM_", here "W1". A new benchmark must follow this
            // name pattern and have its key in kRows to appear in the tables.
            const std::string workload = name.substr(3, 2);
            Figure& f = figures[workload];
            if (run.aggregate_name == "median") f.median = counter->second.value;
            if (run.aggregate_name == "min") f.min = counter->second.value;
            if (run.aggregate_name == "max") f.max = counter->second.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, Figure> figures;
};

// Our workload and the peer's figure it is compared with, by table row.
struct Row {
    // ours is a key of FigureReporter's figures and peer a key of the peer's report; the two can
    // differ.
    const char* label;
    const char* ours;
    const char* peer;
};
// W4 has two rows because the peer reports two ways of formatting; our single figure is set
// against both.
constexpr std::array<Row, 7> kRows{{{"W1 add-chain", "W1", "W1"},
                                    {"W2 mixed-magnitude add", "W2", "W2"},
                                    {"W3 multiply-divide", "W3", "W3"},
                                    {"W4 format (peer: plain text)", "W4", "W4"},
                                    {"W4 format (peer: W4b, 4 digits)", "W4", "W4b"},
                                    {"W5 parse", "W5", "W5"},
                                    {"W6 compare", "W6", "W6"}}};

// ours / peer for a row, or none when either figure is missing.
std::optional<double> Ratio(const Row& row, const std::map<std::string, Figure>& ours,
                            const std::map<std::string, Figure>& peer) {
    // Ours can be missing when a benchmark filter left the workload out.
    const auto o = ours.find(row.ours);
    const auto q = peer.find(row.peer);
    // The check on the peer's median also prevents a division by zero.
    if (o == ours.end() || q == peer.end() || q->second.median <= 0) return std::nullopt;
    return o->second.median / q->second.median;
}

void PrintComparison(const std::map<std::string, Figure>& ours, const std::map<std::string, Figure>& peer) {
    // Writes a rate in millions: 12345678 becomes "12.35 M".
    auto rate = [](double r) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f M", r / 1e6);
        return std::string(text);
    };
    std::printf("\nOurs against the double-mantissa peer (break_infinity.js), same run, ops/s median (min..max):\n");
    std::printf("| workload | ours | peer | ours / peer |\n| --- | ---: | ---: | ---: |\n");
    for (const Row& row : kRows) {
        const auto ratio = Ratio(row, ours, peer);
        // A ratio exists only when both keys were found, so the at() calls below cannot throw.
        if (!ratio) continue;
        const Figure& o = ours.at(row.ours);
        const Figure& q = peer.at(row.peer);
        std::printf("| %s | %s (%s..%s) | %s (%s..%s) | %.2fx |\n", row.label, rate(o.median).c_str(),
                    rate(o.min).c_str(), rate(o.max).c_str(), rate(q.median).c_str(), rate(q.min).c_str(),
                    rate(q.max).c_str(), *ratio);
    }
    std::fflush(stdout);
}

// Our figures and the peer's of one round.
using Round = std::pair<std::map<std::string, Figure>, std::map<std::string, Figure>>;

// The median (and range) over rounds of each row's ratio.
void PrintRoundsSummary(const std::vector<Round>& rounds) {
    std::printf("\nOurs / peer over %zu alternating rounds: median of the rounds' ratios (min..max):\n", rounds.size());
    std::printf("| workload | ours / peer |\n| --- | ---: |\n");
    for (const Row& row : kRows) {
        // Each ratio is taken within its own round, where the two sides ran close together in
        // time; medians of the separate figures would mix fast and slow minutes.
        std::vector<double> ratios;
        for (const auto& [ours, peer] : rounds)
            if (const auto r = Ratio(row, ours, peer)) ratios.push_back(*r);
        if (ratios.empty()) continue;
        std::sort(ratios.begin(), ratios.end());
        const std::size_t n = ratios.size();
        // With 5 rounds this is the third ratio; with 4 it is the mean of the second and third.
        const double median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
        std::printf("| %s | %.2fx (%.2f..%.2f) |\n", row.label, median, ratios.front(), ratios.back());
    }
    std::fflush(stdout);
}

// Runs every workload once, which also builds their static inputs before anything is timed. A
// mismatch is only printed; the benchmarks still run.
void PrintChecks() {
    const BigNumber total = W1Run();
    const BigDecimal exact = total.ToDecimal();
    // One cycle of the prices adds 7252501562.5. A million additions are 166,666 cycles and the
    // first four prices, another 1562.5, which gives the expected total.
    std::printf("W1 total: %s (expected 1208745425417187.5: %s)\n", exact.ToString().c_str(),
                BigDecimal::Compare(exact, BigDecimal::Parse("1208745425417187.5")) == 0 ? "exact" : "MISMATCH");
    std::printf("W2 checksum: %lld (expected 6000000)\n", static_cast<long long>(W2Run()));
    // The checksum cannot show a lost 7, as the exponent is 30 with or without it, so the sum
    // itself is compared exactly.
    const BigDecimal sum = (BigNumber::Parse("1.5f") + BigNumber::Parse("7")).ToDecimal();
    const bool sumExact = BigDecimal::Compare(sum, BigDecimal::Parse("1500000000000000000000000000007")) == 0;
    std::printf("W2 sum: %s (expected 1500000000000000000000000000007: %s)\n", sum.ToString().c_str(),
                sumExact ? "exact" : "MISMATCH");
    const BigNumber y = W3Run();
    std::string significant;
    // Keeps the digits from the first non-zero one on, dropping sign, point and leading zeros. The
    // result must be non-zero, or the indexing below has no first digit.
    for (const char c : y.number().ToString())
        if (c >= '0' && c <= '9' && !(significant.empty() && c == '0')) significant.push_back(c);
    std::printf("W3 result: %c.%se+%lld (expected ~1.735032586029993225e+4099)\n", significant[0],
                significant.substr(1, 18).c_str(), static_cast<long long>(Exponent10(y)));
    std::printf("W4 checksum: %lld; texts k=0..3:", static_cast<long long>(W4Run()));
    for (std::size_t k = 0; k < 4; ++k) std::printf(" %s", W4Values()[k].ToString().c_str());
    // One cycle of the five texts adds 3 + 31 + 2 - 1 + 170 = 205, and there are 40,000 cycles.
    std::printf("\nW5 checksum: %lld (expected 8200000)\n", static_cast<long long>(W5Run()));
    // 7,812 double blocks of 128 steps count 64 each, 499,968 in all. The 64 steps left use a < b,
    // true for 28 pairs of eight distinct values, hence 499,996.
    std::printf("W6 count: %lld (expected 499996)\n", static_cast<long long>(W6Run()));
    std::fflush(stdout);
}

// Takes --rounds=N (1 to 100) out of the arguments the benchmark library reads.
int TakeRounds(int& argc, char** argv) {
    int rounds = 1;
    // Starts at 1 so that the program name stays in place.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--rounds=")) {
            // Text that is not a number reads as 0 and becomes 1, and 500 becomes 100. If the
            // option is repeated, the last one counts.
            rounds = std::clamp(std::atoi(argv[i] + 9), 1, 100);
        } else {
            // kept is never ahead of i, so the arguments can be moved down in place.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return rounds;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the library reads the arguments, as it would report --rounds as
    // unrecognised and end the program.
    const int rounds = TakeRounds(argc, argv);
    PrintChecks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::vector<Round> compared;
    for (int round = 0; round < rounds; ++round) {
        const auto peer = RunPeer();
        // A new reporter each round keeps the figures of one round out of the next.
        FigureReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // This also ends the loop if the peer fails in a later round; the rounds compared so far
        // are still summed up.
        if (!peer) break;  // no peer: our figures once
        PrintComparison(reporter.figures, *peer);
        compared.emplace_back(reporter.figures, *peer);
    }
    benchmark::Shutdown();
    // With a single round the table already printed says it all.
    if (compared.size() > 1) PrintRoundsSummary(compared);
    return 0;
}
