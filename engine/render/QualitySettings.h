#pragma once
// Named quality levels. Each picks the MSAA sample count of the screen and whether lit
// surfaces get a specular highlight; the highest level is the default on desktop.
#include <string>
#include <vector>

namespace engine {

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Clamped to the levels there are.
    static void SetQualityLevel(int level);
    static void IncreaseLevel() { SetQualityLevel(GetQualityLevel() + 1); }
    static void DecreaseLevel() { SetQualityLevel(GetQualityLevel() - 1); }
    static std::string currentName() { return names()[static_cast<std::size_t>(GetQualityLevel())]; }

    // Samples per pixel of the current level (1 = off); the device may give fewer.
    static int antiAliasing();
    static bool specularHighlights();

    // Whether a graphics device of that name rasterizes on the processor (Mesa's llvmpipe and
    // softpipe, SwiftShader and the like).
    static bool IsSoftwareRenderer(const std::string& deviceName);
};

}  // namespace engine
