#pragma once
// Draws the screen-space canvases over the 3D frame (render phase, after the scene): images
// (simple and filled), raw images and text, in hierarchy order, lowest sorting order first, with
// the alpha of their canvas groups.
namespace engine {

class UIRenderer {
public:
    // Connects the fingers to the EventSystem and the canvases to the screen size; the runners
    // call it after every Engine::Reset (which drops the fingers' handlers).
    static void Install();
    static void Draw();
    // Draw calls of the last UI pass.
    static int lastDrawCalls();
};

}  // namespace engine
