#pragma once
// Game time for the collections' save throttle: the engine's frame clock (scaled time, in
// seconds since start). Tests put a virtual clock in its place.
#include <functional>

namespace Modules::Database {

class CollectionClock {
public:
    static float Now();
    // Replaces the clock; an empty function restores the engine's.
    static void SetSource(std::function<float()> source);
};

}  // namespace Modules::Database
