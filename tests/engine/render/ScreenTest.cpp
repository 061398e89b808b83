/*
 * Exercises the static screen, quality and system queries without a real window. The screen test
 * opens a headless display, changes its settings and reads them back, then shuts it down; the
 * other two tests open no display.
 */
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include "engine/app/SystemInfo.h"
#include "engine/render/Display.h"
#include "engine/render/QualitySettings.h"

using namespace engine;

namespace {

TEST(Screen, HeadlessScreenAnswersWithThePortraitDefaults) {
    // Opened before Screen is read and paired with the Shutdown at the end, so the display doesn't
    // carry over into later tests.
    Display::Initialize(DisplayMode::Headless);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_GT(Screen::dpi(), 0);
    EXPECT_EQ(Screen::currentResolution().width, 540);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    Screen::SetFullScreen(true);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreen(false);
    // Landscape turns the window on its side; portrait turns it back.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // The sides are swapped, so the width is now the former height of 960.
    EXPECT_EQ(Screen::width(), 960);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    Display::Shutdown();
}

TEST(QualitySettings, NamedLevelsClampAndChangeMsaa) {
    ASSERT_GE(QualitySettings::names().size(), 3u);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::currentName(), "Low");
    EXPECT_EQ(QualitySettings::antiAliasing(), 1);
    // Already at the lowest level, so this stays at 0 instead of going negative.
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Far beyond the last level, so it clamps to the highest one, "High".
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::currentName(), "High");
    EXPECT_GT(QualitySettings::antiAliasing(), 1);
    EXPECT_TRUE(QualitySettings::specularHighlights());
}

TEST(SystemInfo, DeviceAndMemoryFacts) {
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_FALSE(SystemInfo::deviceName().empty());
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // A second query must give the same identifier, so it can't be generated afresh on each call.
    EXPECT_EQ(id, SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(SystemInfo::graphicsDeviceType(), "Null");
    EXPECT_GT(SystemInfo::totalReservedMemory(), 0);
    EXPECT_GT(SystemInfo::totalAllocatedMemory(), 0);
    EXPECT_GE(SystemInfo::totalUnusedReservedMemory(), 0);
    EXPECT_GT(SystemInfo::residentMemory(), 0);
}

}  // namespace
