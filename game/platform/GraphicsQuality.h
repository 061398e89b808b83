#pragma once
// The picture quality the game starts with: the player's own pick when there is one (saved
// from the settings window), else a level suited to the renderer: a software rasterizer draws
// big crowds at a playable rate only without anti-aliasing, so it starts at Low; a graphics
// card starts at High.
#include <string>

namespace Runtime {

class GraphicsQuality {
public:
    // The preferences entry of the player's pick (the level's index).
    static constexpr const char* KEY_QUALITY_LEVEL = "QualityLevel";

    // The level for a renderer of that name when the player has not picked one.
    static int DefaultFor(const std::string& deviceName);
    // Applies the saved pick, or the renderer's default when there is none.
    static void ApplyAtStart(const std::string& deviceName);
    // The player's pick: applied at once and kept for the next start.
    static void Pick(int level);
    static bool Picked();
};

}  // namespace Runtime
