/*
 * Keeps one process-wide index into a constant table of levels; the setter clamps it, so the
 * getters can index the table unchecked.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
struct Level {
    const char* name;
    int samples;
    bool specular;
};
constexpr Level kLevels[] = {{"Low", 1, false}, {"Medium", 2, false}, {"High", 4, true}};
// Being a function-local static, the level is initialized on first use, even when that comes from
// another file's static initializer.
int& Current() {
    static int level = 2;
    return level;
}
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const Level& l : kLevels) v.emplace_back(l.name);
        return v;
    }();
    return n;
}

int QualitySettings::GetQualityLevel() { return Current(); }

void QualitySettings::SetQualityLevel(int level) {
    // With three levels, IncreaseLevel at 2 asks for 3 and stays at 2.
    Current() = std::clamp(level, 0, static_cast<int>(std::size(kLevels)) - 1);
}

int QualitySettings::antiAliasing() { return kLevels[Current()].samples; }

bool QualitySettings::specularHighlights() { return kLevels[Current()].specular; }

bool QualitySettings::IsSoftwareRenderer(const std::string& deviceName) {
    std::string name = deviceName;
    // The marks below are lower case; unsigned char keeps tolower defined for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* mark : {"llvmpipe", "softpipe", "swiftshader", "software", "swrast"})
        if (name.find(mark) != std::string::npos) return true;
    return false;
}

}  // namespace engine
