#pragma once
// Display layers: an index into the window manager's per-layer parents and cameras.

namespace Runtime {

struct UILayer {
    // World objects: the level and the player; camera 0 is the game camera.
    static constexpr int DEFAULT = 0;
    static constexpr int UI = 1;
    // The home HUD and the in-game screens.
    static constexpr int OVERLAY = 2;
    static constexpr int OVERLAY_UPPER = 3;
    // The loading window and the GM panel.
    static constexpr int UI_TOP = 4;
    static constexpr int COUNT = 5;
};

}  // namespace Runtime
