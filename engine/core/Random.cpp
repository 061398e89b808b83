/*
 * Supplies random integers and floats from one process-wide generator, seeded from the clock on
 * first use. InitState reseeds it for a repeatable sequence, and every draw advances the same
 * state without locking.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {
namespace {

// xorshift128: small, fast and well distributed; seeded by splitmix32 steps.
struct Xorshift128 {
    std::uint32_t x, y, z, w;
    void Seed(std::uint32_t seed) {
        x = seed;
        y = x * 1812433253u + 1;
        z = y * 1812433253u + 1;
        w = z * 1812433253u + 1;
        if ((x | y | z | w) == 0) w = 1;
    }
    std::uint32_t Next() {
        std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        return w = w ^ (w >> 19) ^ t ^ (t >> 8);
    }
};

Xorshift128& Gen() {
    static Xorshift128 g = [] {
        Xorshift128 r{};
        r.Seed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return r;
    }();
    return g;
}

}  // namespace

void Random::InitState(std::uint32_t seed) { Gen().Seed(seed); }

std::uint32_t Random::NextUInt() { return Gen().Next(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can exceed an int. For Range(-2, 3) the span is 5, and
    // a draw of 13 gives -2 + 3 = 1; max itself is never returned.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Gen().Next() % span));
}

float Random::value() {
    // 2^24 + 1 equally spaced values including both 0 and 1.
    std::uint32_t r = Gen().Next() % (16777216u + 1u);
    return static_cast<float>(r) / 16777216.0f;
}

float Random::Range(float min, float max) {
    float t = value();
    float v = min + (max - min) * t;
    // Rounding in min + (max - min) can miss max, so the top draw returns it exactly.
    if (t >= 1.0f) return max;
    return v;
}

}  // namespace engine
