#pragma once
// The engine generator: one process-wide stream, re-seedable with a 32-bit seed.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // [min, max], both ends reachable.
    static float Range(float min, float max);
    // [0, 1] inclusive.
    static float value();
    static std::uint32_t NextUInt();
};

}  // namespace engine
