#include "game/crowd/BodySeparation.h"

#include <algorithm>
#include <cmath>

namespace Runtime {

engine::Vector3 BodySeparation::SplitDirection(std::size_t a, std::size_t b) {
    // The golden angle spreads the pairs of a pile evenly round the circle.
    const float angle = static_cast<float>((a * 7919 + b) % 360) * 2.39996323f;
    return {std::cos(angle), 0, std::sin(angle)};
}

float BodySeparation::WorstOverlap(const std::vector<Body>& bodies) {
    float worst = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const float dx = bodies[j].position.x - bodies[i].position.x;
            const float dz = bodies[j].position.z - bodies[i].position.z;
            const float overlap = bodies[i].radius + bodies[j].radius - std::sqrt(dx * dx + dz * dz);
            const float smaller = std::min(bodies[i].radius, bodies[j].radius);
            if (overlap > 0 && smaller > 0) worst = std::max(worst, overlap / smaller);
        }
    return worst;
}

}  // namespace Runtime
