#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine::nav {

// A delivered path: world-space waypoints, start first; or an error with its text.
struct Path {
    std::vector<Vector3> waypoints;
    bool error = false;
    std::string errorText;
};

}  // namespace engine::nav
