#pragma once
#include "engine/input/InputState.h"
#include "engine/math/Vector2.h"

namespace engine {

// One touch as the frame sees it; positions in screen pixels from the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the last frame
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
