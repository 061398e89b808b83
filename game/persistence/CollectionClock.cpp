/*
 * Serves the time from a replaceable function, or from the engine clock while that function is
 * empty.
 */
#include "game/persistence/CollectionClock.h"

#include "engine/core/Time.h"

namespace Modules::Database {
namespace {

// Built on first call, so it is ready even during static initialisation.
std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}

}  // namespace

float CollectionClock::Now() {
    const auto& source = Source();
    return source ? source() : engine::Time::time();
}

void CollectionClock::SetSource(std::function<float()> source) { Source() = std::move(source); }

}  // namespace Modules::Database
