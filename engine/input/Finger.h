#pragma once
#include "engine/math/Vector2.h"

namespace engine {

// A finger on the screen: a touch, or the mouse (index -1) while its left button is held.
// Positions are screen pixels from the bottom left.
struct Finger {
    int index = 0;
    Vector2 screenPosition;
    Vector2 lastScreenPosition;  // position in the previous frame
    Vector2 screenDelta;         // movement this frame
    Vector2 startScreenPosition;
    float age = 0;          // seconds since it went down
    bool isActive = false;  // down now; false in the finger-up event
    bool down = false;      // went down this frame
    bool up = false;        // went up this frame
};

}  // namespace engine
