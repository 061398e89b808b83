#pragma once
// Ranges, threshold tests, weighted choice and list picking over the engine's generator, plus a
// private generator for the once-per-run seed and for unique picks.
#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Modules::Utilities {

class RandomUtils {
public:
    // Re-seeds the engine's generator with the run's seed, so the next draws repeat.
    static void Reset();
    static void Shuffle();

    static int Range(int minInclusive, int maxExclusive, bool shuffle = false);
    static float Range(float minInclusive, float maxInclusive, bool shuffle = false);
    static engine::Vector2 Range(engine::Vector2 minInclusive, engine::Vector2 maxInclusive, bool shuffle = false);
    static engine::Vector3 Range(engine::Vector3 minInclusive, engine::Vector3 maxInclusive, bool shuffle = false);

    static bool TestRange(int testVal, int min, int maxExclusive, bool shuffle = false);
    static bool TestRangeReverse(int testVal, int min, int maxExclusive, bool shuffle = false);
    static bool TestRange(float testVal, float min, float max, bool shuffle = false);
    static bool TestRangeReverse(float testVal, float min, float max, bool shuffle = false);

    // Index picked with probability proportional to its weight; -1 for an empty or all-zero
    // group, or a draw that lands exactly on the total.
    static int TestGroup(const std::vector<float>& group);

    // pickCount independent draws, repeats allowed; empty when the list is empty.
    template <class T>
    static std::vector<T> PickRepeatable(const std::vector<T>& totalList, int pickCount) {
        std::vector<T> out;
        if (totalList.empty() || pickCount <= 0) return out;
        out.reserve(static_cast<std::size_t>(pickCount));
        int count = static_cast<int>(totalList.size());
        for (int i = 0; i < pickCount; ++i) out.push_back(totalList[static_cast<std::size_t>(Range(0, count))]);
        return out;
    }

    // min(pickCount, count) distinct elements in random order.
    template <class T>
    static std::vector<T> PickUnique(const std::vector<T>& totalList, int pickCount) {
        std::vector<std::pair<int32_t, const T*>> keyed;
        keyed.reserve(totalList.size());
        for (const T& item : totalList) keyed.emplace_back(NextKey(), &item);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::size_t n = std::min(keyed.size(), static_cast<std::size_t>(std::max(pickCount, 0)));
        std::vector<T> out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) out.push_back(*keyed[i].second);
        return out;
    }

    // The seed drawn once per run for Reset.
    static int32_t RandomSeed();
    // Seeds the engine's generator, the private one and the run's seed from one number, so that
    // a whole run repeats (the command line's --seed).
    static void Seed(uint32_t seed);

private:
    static int32_t NextKey();  // non-negative, from the private generator
};

}  // namespace Modules::Utilities
