#pragma once
// Draws the screen-space canvases over the 3D frame (render phase, order 500): images (simple
// and filled), raw images and text, in hierarchy order, lowest sorting order first, with the
// alpha of their canvas groups.
namespace engine {

class UIRenderer {
public:
    // Idempotent; also connects the fingers to the EventSystem and the canvases to the screen size.
    static void Install();
    static void Draw();
    // Draw calls of the last UI pass.
    static int lastDrawCalls();
};

}  // namespace engine
