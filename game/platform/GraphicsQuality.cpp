/*
 * Chooses the quality level at start from the saved pick or the renderer's name, and stores a new
 * pick; -1 stands for no saved entry.
 */
#include "game/platform/GraphicsQuality.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"

namespace Runtime {

int GraphicsQuality::DefaultFor(const std::string& deviceName) {
    const auto& names = engine::QualitySettings::names();
    const int top = static_cast<int>(names.size()) - 1;
    // Levels are indexes into names: with three names, top is 2.
    return engine::QualitySettings::IsSoftwareRenderer(deviceName) ? 0 : top;
}

void GraphicsQuality::ApplyAtStart(const std::string& deviceName) {
    const int saved = engine::PlayerPrefs::GetInt(KEY_QUALITY_LEVEL, -1);
    engine::QualitySettings::SetQualityLevel(saved >= 0 ? saved : DefaultFor(deviceName));
    engine::Log::Info("Graphics: quality " + engine::QualitySettings::currentName() +
                      (saved >= 0 ? " (picked in the settings)" : " for the renderer \"" + deviceName + "\""));
}

void GraphicsQuality::Pick(int level) {
    engine::QualitySettings::SetQualityLevel(level);
    // Saves the level read back from the engine, so the entry holds what is in force, not the raw
    // argument.
    engine::PlayerPrefs::SetInt(KEY_QUALITY_LEVEL, engine::QualitySettings::GetQualityLevel());
}

bool GraphicsQuality::Picked() { return engine::PlayerPrefs::GetInt(KEY_QUALITY_LEVEL, -1) >= 0; }

}  // namespace Runtime
