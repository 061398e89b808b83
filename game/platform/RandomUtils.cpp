/*
 * Works with two generators: the engine's supplies the ranges, tests and weighted choices, while a
 * private one supplies the run's seed and the sort keys for unique picks. Passing shuffle restarts
 * the engine's generator from the run's seed before a draw, so that draw repeats. For a
 * reproducible run, call Seed before anything draws.
 */
#include "game/platform/RandomUtils.h"

#include <chrono>
#include <limits>

#include "engine/core/Random.h"

namespace Modules::Utilities {

namespace {

// Member order matters: the randomizer must be constructed first because the seed is drawn from
// it.
struct State {
    std::mt19937 randomizer;
    int32_t randomSeed;

    State()
        : randomizer(static_cast<std::mt19937::result_type>(
              std::chrono::high_resolution_clock::now().time_since_epoch().count())),
          randomSeed(std::uniform_int_distribution<int32_t>(std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max() - 1)(randomizer)) {}
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

int32_t RandomUtils::RandomSeed() { return GetState().randomSeed; }

int32_t RandomUtils::NextKey() {
    return std::uniform_int_distribution<int32_t>(0, std::numeric_limits<int32_t>::max() - 1)(GetState().randomizer);
}

void RandomUtils::Seed(uint32_t seed) {
    State& s = GetState();
    s.randomizer.seed(seed);
    s.randomSeed = static_cast<int32_t>(seed);
    engine::Random::InitState(seed);
}

// The cast undoes the one in Seed: 4000000000 is stored as -294967296 and comes back as
// 4000000000.
void RandomUtils::Reset() { engine::Random::InitState(static_cast<std::uint32_t>(GetState().randomSeed)); }

void RandomUtils::Shuffle() { Reset(); }

int RandomUtils::Range(int minInclusive, int maxExclusive, bool shuffle) {
    if (shuffle) Reset();
    return engine::Random::Range(minInclusive, maxExclusive);
}

float RandomUtils::Range(float minInclusive, float maxInclusive, bool shuffle) {
    if (shuffle) Reset();
    return engine::Random::Range(minInclusive, maxInclusive);
}

engine::Vector2 RandomUtils::Range(engine::Vector2 minInclusive, engine::Vector2 maxInclusive, bool shuffle) {
    // Separate statements fix the order of draws, which argument evaluation would not. With
    // shuffle each component restarts the generator, so equal bounds give equal components.
    float x = Range(minInclusive.x, maxInclusive.x, shuffle);
    float y = Range(minInclusive.y, maxInclusive.y, shuffle);
    return engine::Vector2(x, y);
}

engine::Vector3 RandomUtils::Range(engine::Vector3 minInclusive, engine::Vector3 maxInclusive, bool shuffle) {
    float x = Range(minInclusive.x, maxInclusive.x, shuffle);
    float y = Range(minInclusive.y, maxInclusive.y, shuffle);
    float z = Range(minInclusive.z, maxInclusive.z, shuffle);
    return engine::Vector3(x, y, z);
}

bool RandomUtils::TestRange(int testVal, int min, int maxExclusive, bool shuffle) {
    // A higher testVal passes more often: 30 against 0 to 100 passes for draws 0 to 30, while the
    // reverse test passes for 30 to 99.
    return testVal >= Range(min, maxExclusive, shuffle);
}

bool RandomUtils::TestRangeReverse(int testVal, int min, int maxExclusive, bool shuffle) {
    return Range(min, maxExclusive, shuffle) >= testVal;
}

bool RandomUtils::TestRange(float testVal, float min, float max, bool shuffle) {
    return testVal >= Range(min, max, shuffle);
}

bool RandomUtils::TestRangeReverse(float testVal, float min, float max, bool shuffle) {
    return Range(min, max, shuffle) >= testVal;
}

int RandomUtils::TestGroup(const std::vector<float>& group) {
    if (group.empty()) return -1;
    std::vector<float> sums(group.size());
    float total = 0;
    // Running totals turn weights into adjoining intervals: 1, 3, 6 become 1, 4, 10.
    for (std::size_t i = 0; i < group.size(); ++i) sums[i] = total += group[i];
    float r = engine::Random::Range(0.0f, total);
    for (std::size_t i = 0; i < sums.size(); ++i) {
        // The comparison is strict, so a draw of exactly 4 in that example picks index 2, and an
        // entry of zero weight is never picked.
        if (r < sums[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Modules::Utilities
