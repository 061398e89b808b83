#pragma once
// Turns SDL events into the input state's injected events: the same path tests use.
union SDL_Event;

namespace engine {

class SdlInput {
public:
    // `windowW/H` are SDL's window coordinates, `pixelW/H` the drawable size; positions are
    // given to the input state in pixels with the origin at the bottom left.
    static void HandleEvent(const SDL_Event& e, int windowW, int windowH, int pixelW, int pixelH);
};

}  // namespace engine
