// The quality the game starts with: the renderer's default until the player picks, then the pick.
#include "game/platform/GraphicsQuality.h"

#include <gtest/gtest.h>

#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "tests/support/TestSupport.h"

using Runtime::GraphicsQuality;

namespace {

// Gives each test a preference store of its own in a new temporary folder, so a pick saved by one
// test is not seen by another.
class GraphicsQualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataPath::Set(folder.str());
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
    }
    // Runs before the folder member is destroyed, so the store is closed while its directory still
    // exists. The quality level is global and is set back to 2 for later tests.
    void TearDown() override {
        engine::PlayerPrefs::Close();
        engine::DataPath::Reset();
        engine::QualitySettings::SetQualityLevel(2);
    }
    testsupport::TempFolder folder;
};

// The software renderer's name may sit anywhere in the device string, as in the ANGLE row. An
// empty or unrecognised name counts as a graphics card and gets 2.
TEST_F(GraphicsQualityTest, SoftwareRenderersStartLowAndGraphicsCardsHigh) {
    const struct {
        const char* device;
        int level;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
                 {"softpipe", 0},
                 {"Google SwiftShader", 0},
                 {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", 0},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2},
                 {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 2},
                 {"", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(GraphicsQuality::DefaultFor(c.device), c.level) << c.device;
        GraphicsQuality::ApplyAtStart(c.device);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level) << c.device;
    }
    // Applying a default must not be recorded as a pick.
    EXPECT_FALSE(GraphicsQuality::Picked());
}

TEST_F(GraphicsQualityTest, ASavedPickWinsOverTheRenderersDefaultAfterARestart) {
    GraphicsQuality::Pick(2);
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
    // Level 0 is also this renderer's default, so the 2 expected below can only come from the
    // saved pick.
    engine::QualitySettings::SetQualityLevel(0);
    GraphicsQuality::ApplyAtStart("llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(GraphicsQuality::Picked());
    // Out of range picks are kept as the nearest level.
    GraphicsQuality::Pick(9);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GraphicsQuality::KEY_QUALITY_LEVEL), 2);
}

}  // namespace
