/*
 * Checks a mask that draws and takes presses everywhere except inside its parent's shape. Build()
 * makes the scene for two tests: one looks at the material the cutout renders with, the other at
 * where clicks land. The last test builds no objects itself. It writes an equivalent scene to
 * disk, runs the game on it in a child process and reads pixels from the screenshot, so it covers
 * real stencil drawing that the first two can't see.
 */
#include "game/ui/CutoutMask.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "tests/game/ui/UiFixture.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

using namespace Runtime;

namespace {

class CutoutMaskTest : public uitest::UiFixture {
protected:
    // A full-screen button below, and a 200 x 200 mask in the middle holding a full-screen cutout.
    void Build() {
        engine::GameObject* layer = canvases[UILayer::OVERLAY]->gameObject();
        engine::GameObject* below = uitest::UiObject("Below", layer);
        static_cast<engine::RectTransform*>(below->transform())->StretchToParent();
        below->AddComponent<engine::Image>();
        // The handler counts into a member, not a local of Build(), because it runs after Build()
        // has returned.
        below->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
        engine::GameObject* hole = uitest::UiObject("Hole", layer);
        static_cast<engine::RectTransform*>(hole->transform())->sizeDelta = engine::Vector2(200, 200);
        // The hole's own shape takes no presses, so they reach what lies below.
        hole->AddComponent<engine::Image>()->raycastTarget = false;
        hole->AddComponent<engine::Mask>()->showMaskGraphic = false;
        engine::GameObject* overlay = uitest::UiObject("Overlay", hole);
        // The size is given outright because the parent is only 200 x 200. Stretching to the
        // parent would make the overlay no bigger than the hole.
        static_cast<engine::RectTransform*>(overlay->transform())->sizeDelta = engine::Vector2(540, 960);
        cutout = overlay->AddComponent<CutoutMask>();
    }
    CutoutMask* cutout = nullptr;
    int clicks = 0;
};

TEST_F(CutoutMaskTest, ItDrawsWithACopyOfTheBaseMaterialThatTestsNotEqual) {
    Build();
    const engine::Material* plain = cutout->materialForRendering();
    ASSERT_NE(plain, nullptr);
    // 6 is the compare value for "not equal": the overlay is drawn where the stencil does not
    // match the mask, which turns the mask inside out.
    EXPECT_EQ(plain->GetInt("_StencilComp"), 6);
    EXPECT_EQ(cutout->materialForRendering(), plain);  // kept while the base stays the same
    auto base = std::make_shared<engine::Material>();
    // A colour unlike the default shows whether the copy takes over the base's properties or
    // starts from a blank material.
    base->SetColor("_Color", engine::Color(0, 0, 0, 0.7f));
    cutout->material = base;
    const engine::Material* copy = cutout->materialForRendering();
    EXPECT_NE(copy, base.get());
    EXPECT_EQ(copy->GetInt("_StencilComp"), 6);
    EXPECT_FLOAT_EQ(copy->GetColor("_Color").a, 0.7f);
    // The base must stay untouched, because other graphics may share it and would be drawn inside
    // out as well.
    EXPECT_NE(base->GetInt("_StencilComp"), 6);
}

TEST_F(CutoutMaskTest, PressesGoThroughTheHoleOnly) {
    Build();
    Step();
    // The hole covers x 170 to 370 and y 380 to 580. This point is inside it, so the press passes
    // the cutout and reaches the button.
    engine::EventSystem::Click(engine::Vector2(270, 480));
    EXPECT_EQ(clicks, 1);
    // Outside the hole the overlay takes the press, so the count stays at 1.
    engine::EventSystem::Click(engine::Vector2(30, 30));
    EXPECT_EQ(clicks, 1);
}

// Drawn by the game under a virtual display: the overlay is red around the hole, and the blue
// below shows through it.
TEST(CutoutMaskDrawing, TheHoleShowsWhatLiesBelow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run: pixel check skipped";
    const std::filesystem::path dir = std::filesystem::path(STREETCREW_BINARY_DIR) / "cutout_test";
    std::filesystem::create_directories(dir);
    const std::string scene = (dir / "Cutout.scene.json").string(), shot = (dir / "cutout.png").string();
    // A picture left by an earlier run would let the pixel checks pass even if this run drew
    // nothing.
    std::filesystem::remove(shot);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game opens it.
    std::ofstream(scene) << R"({"name": "Cutout", "objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Canvas", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas", "referenceResolution": [540, 960]}],
       "children": [
        {"name": "Below", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "color": [0, 0, 1, 1]}]},
        {"name": "Hole", "transform": {"type": "RectTransform", "sizeDelta": [200, 200]},
         "components": [{"type": "Image"}, {"type": "Mask", "showMaskGraphic": false}],
         "children": [{"name": "Overlay", "transform": {"type": "RectTransform", "sizeDelta": [540, 960]},
                       "components": [{"type": "CutoutMask", "color": [1, 0, 0, 1]}]}]}]}]})";
    // The virtual screen has the canvas's reference size, so one canvas unit is one pixel. Leak
    // detection is off because a leak report at exit would change the exit status checked below.
    // Single quotes keep paths with spaces whole.
    const std::string cmd =
        std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s \"-screen 0 540x960x24\" '") +
        STREETCREW_APP_PATH + "' --scene '" + scene + "' --frames 3 --data-dir '" + dir.string() + "' --screenshot '" +
        shot + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only once
    // WIFEXITED is true.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    int w = 0, h = 0, n = 0;
    // The final 3 asks for RGB whatever the file holds, so the pixel stride below is 3 even if n
    // reports 4.
    unsigned char* data = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    // Rows run from the top. For a 540-wide picture, (20, 20) starts at byte (20 * 540 + 20) * 3 =
    // 32460.
    auto pixel = [&](int x, int yFromTop) { return data + (static_cast<size_t>(yFromTop) * w + x) * 3; };
    const unsigned char* centre = pixel(w / 2, h / 2);
    const unsigned char* corner = pixel(20, 20);
    // Index 0 is red and 2 is blue. The wide limits allow for small colour shifts in rendering
    // while still telling the two apart.
    EXPECT_GT(centre[2], 200);
    EXPECT_LT(centre[0], 50);
    EXPECT_GT(corner[0], 200);
    EXPECT_LT(corner[2], 50);
    // centre and corner point into this buffer, so it is freed only after the last check that
    // reads them.
    stbi_image_free(data);
}

}  // namespace
