#pragma once

namespace Runtime {

enum class BoidState {
    Seeking = 0,           // a path has been requested; no movement until it arrives
    MovingToCursor = 1,    // following a path towards the cursor
    MovingWithCursor = 2,  // walking with the cursor by flocking rules
    MovingToCustom = 3,    // following a path to a commanded point
    MovingWithCustom = 4,  // arrived at the commanded point; no movement
};

}  // namespace Runtime
