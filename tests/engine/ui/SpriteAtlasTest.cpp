/*
 * Checks the sprite atlas pipeline end to end: PNG images and an optional settings file go through
 * the packer, and the result is loaded back through the resource system and compared with its
 * source. The fixture gives each test a temporary folder with a source side and a resource side,
 * and points the global data path at it. Generated images can be rebuilt from their size and seed,
 * so loaded pixels are compared without stored copies. The failure tests collect error text and
 * look for the file name and the path inside the JSON. The last test leaves the temporary folder
 * aside and looks up icon names in the project's own assets.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/AtlasPacker.h"
#include "engine/ui/SpriteAtlas.h"
#include "tests/support/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A recognisable image: every pixel encodes its own position and the image's seed.
render::ImagePixels Pattern(int w, int h, int seed) {
    render::ImagePixels img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The casts wrap at 256, so large images are fine: x 69 with seed 4 gives 487, stored
            // as 231. Alpha stays within 200..249, so no pixel of a pattern is ever fully
            // transparent.
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + seed);
            p[1] = static_cast<uint8_t>(y * 5 + seed * 3);
            p[2] = static_cast<uint8_t>(seed * 40);
            p[3] = static_cast<uint8_t>(200 + (x + y) % 50);
        }
    return img;
}

// Each test works in its own folder: "src" is what the packer reads, "Resources/Atlas" is where
// packed output goes and where "Atlas/..." names are loaded from.
class SpriteAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        fs::create_directories(dir / "Resources/Atlas");
        fs::create_directories(dir / "src");
        Application::SetDataPath(dir.string());
        // The cache is shared by the whole process, and tests reuse names such as "Atlas/Test", so
        // it is emptied whenever the data path changes.
        Resources::ClearCache();
    }
    void TearDown() override {
        Application::SetDataPath("");
        Resources::ClearCache();
    }
    void WriteImage(const std::string& name, const render::ImagePixels& img) {
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on without the
        // image.
        ASSERT_TRUE(
            render::PngWriter::WriteRgba((dir / "src" / (name + ".png")).string(), img.width, img.height, img.rgba));
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it. An existing file is replaced.
    void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    // Returns the packer's message, or an empty string when packing succeeded, so one helper
    // serves both the passing and the refusing tests.
    std::string PackError() {
        try {
            AtlasPacker::PackFolder((dir / "src").string(), (dir / "Resources/Atlas/Test").string());
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    // Puts the JSON beside a real 64 x 32 image, so a failure comes from the JSON and not from a
    // lacking texture. Only ContentException is turned into text; another exception type escapes
    // and fails the test.
    std::string LoadError(const std::string& json) {
        WriteText(dir / "Resources/Atlas/Bad.json", json);
        render::ImagePixels img = Pattern(64, 32, 1);
        render::PngWriter::WriteRgba((dir / "Resources/Atlas/Bad.png").string(), 64, 32, img.rgba);
        // Every case loads the same name "Atlas/Bad", so the cache is emptied to make the load
        // read the text just written.
        Resources::ClearCache();
        try {
            Resources::Load<SpriteAtlas>("Atlas/Bad");
        } catch (const ContentException& e) {
            return e.what();
        }
        return "";
    }
    testsupport::TempFolder folder{"atlas-test"};
    fs::path dir;
};

TEST_F(SpriteAtlasTest, PackedFolderLoadsBackWithEveryRectBorderAndPixel) {
    const struct {
        const char* name;
        int w, h;
        Vector4 border;
    } images[] = {
        {"icon_coin", 40, 40, {}},
        {"panel", 30, 50, {8, 6, 10, 12}},
        {"dot", 1, 1, {}},
        {"bar", 70, 12, {5, 4, 5, 4}},
    };
    std::string borders;
    int seed = 1;
    for (const auto& im : images) {
        // Seeds run 1, 2, 3, 4 in list order. The checking loop below restarts at 1 and walks the
        // same list, which is how it rebuilds the same pixels.
        WriteImage(im.name, Pattern(im.w, im.h, seed++));
        // The left border decides whether an image gets a settings entry, so a new case with only
        // other borders would be left out. Here "panel" and "bar" are written, values in the order
        // left, bottom, right, top.
        if (im.border.x > 0)
            borders += std::string(borders.empty() ? "" : ",") + "\"" + im.name + "\": {\"border\": [" +
                       std::to_string(int(im.border.x)) + "," + std::to_string(int(im.border.y)) + "," +
                       std::to_string(int(im.border.z)) + "," + std::to_string(int(im.border.w)) + "]}";
    }
    WriteText(dir / "src/atlas.json", "{\"padding\": 4, \"sprites\": {" + borders + "}}");
    ASSERT_EQ(PackError(), "");

    auto atlas = Resources::Load<SpriteAtlas>("Atlas/Test");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->sprites().size(), 4u);
    const Texture2D& tex = *atlas->texture();
    seed = 1;
    for (const auto& im : images) {
        SCOPED_TRACE(im.name);
        auto sprite = atlas->GetSprite(im.name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->rect.width, im.w);
        EXPECT_EQ(sprite->rect.height, im.h);
        EXPECT_EQ(sprite->border.x, im.border.x);
        EXPECT_EQ(sprite->border.y, im.border.y);
        EXPECT_EQ(sprite->border.z, im.border.z);
        EXPECT_EQ(sprite->border.w, im.border.w);
        // The texture keeps rows bottom-up; the source image runs top-down.
        const render::ImagePixels src = Pattern(im.w, im.h, seed++);
        const int rx = static_cast<int>(sprite->rect.x), ry = static_cast<int>(sprite->rect.y);
        int wrong = 0;
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) {
                // For the 50-tall panel, y 0 is the sprite's bottom row and reads source row 49; y
                // 49 reads source row 0.
                const uint8_t* s = &src.rgba[(static_cast<size_t>(im.h - 1 - y) * im.w + x) * 4];
                const uint8_t* t = &tex.pixels()[(static_cast<size_t>(ry + y) * tex.width() + rx + x) * 4];
                // Mismatches are counted and checked once per sprite, so a misplaced image gives
                // one failure and not thousands.
                wrong += std::equal(s, s + 4, t) ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0);
        // Edge pixels repeat one pixel out, so filtering never reaches a neighbour.
        const uint8_t* edge = &tex.pixels()[(static_cast<size_t>(ry) * tex.width() + rx) * 4];
        // The pixel diagonally below and left of the sprite's corner. The index needs rx and ry to
        // be at least 1, which the packing margin has to provide.
        const uint8_t* outside = &tex.pixels()[(static_cast<size_t>(ry - 1) * tex.width() + rx - 1) * 4];
        EXPECT_TRUE(std::equal(edge, edge + 4, outside));
    }
    // No two sprites overlap, padding included.
    for (auto& a : atlas->sprites())
        for (auto& b : atlas->sprites())
            if (a != b) {
                // Growing by 2 on each side uses half the padding of 4: a sprite 40 wide at x 10
                // is tested as 8..52.
                Rect ra(a->rect.x - 2, a->rect.y - 2, a->rect.width + 4, a->rect.height + 4);
                EXPECT_FALSE(ra.Overlaps(b->rect)) << a->name << " / " << b->name;
            }
    // One sprite by "atlas#name"; a missing name is none.
    EXPECT_EQ(Resources::Load<Sprite>("Atlas/Test#panel"), atlas->GetSprite("panel"));
    EXPECT_EQ(Resources::Load<Sprite>("Atlas/Test#nope"), nullptr);
    EXPECT_EQ(SpriteAtlas::LoadAll("Atlas/Test").size(), 4u);
    EXPECT_TRUE(SpriteAtlas::LoadAll("Atlas/Nothing").empty());
    // A packed JSON reads the same after a second pack: the output is stable.
    const std::string first = Resources::Load<TextAsset>("Atlas/Test")->text();
    ASSERT_EQ(PackError(), "");
    // Without this the second load could return the text cached before the repeated pack; the copy
    // in "first" outlives the cleared cache.
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load<TextAsset>("Atlas/Test")->text(), first);
}

// There is no JSON beside this image: the sprite takes its name from the file, and its rect is the
// whole texture, so its uv width is 16 / 16 = 1.
TEST_F(SpriteAtlasTest, LooseImageIsOneWholeSprite) {
    render::ImagePixels img = Pattern(16, 8, 2);
    render::PngWriter::WriteRgba((dir / "Resources/Atlas/Knob.png").string(), 16, 8, img.rgba);
    auto all = SpriteAtlas::LoadAll("Atlas/Knob");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->name, "Knob");
    EXPECT_EQ(all[0]->textureRect().width, 16);
    EXPECT_EQ(all[0]->uvRect().width, 1);
}

TEST_F(SpriteAtlasTest, PackerRefusesWhatItCannotPack) {
    EXPECT_NE(PackError().find("No PNG images"), std::string::npos);
    // This image stays in the folder for all the cases below, so "big" is a known sprite there
    // while "ghost" is not.
    WriteImage("big", Pattern(300, 20, 1));
    WriteText(dir / "src/atlas.json", R"({"maxSize": 256})");
    EXPECT_NE(PackError().find("do not fit into 256 x 256"), std::string::npos);
    // Each case overwrites atlas.json, which also drops the 256 limit, so the size error can't
    // hide the one expected. In the third case the borders take 200 + 200 = 400 of an image 300
    // wide.
    const struct {
        const char* settings;
        const char* expect;
    } cases[] = {
        {R"({"padding": -1})", "/padding: expected a non-negative integer"},
        {R"({"sprites": {"ghost": {"border": [1, 1, 1, 1]}}})", "/sprites/ghost: no image ghost.png"},
        {R"({"sprites": {"big": {"border": [200, 0, 200, 0]}}})",
         "/sprites/big/border: borders must be positive and fit"},
        {R"({"sprites": {"big": {"border": [1, 2]}}})", "/sprites/big/border: expected [left, bottom, right, top]"},
        {R"({"pad": 2})", "/pad: unknown field"},
    };
    for (const auto& c : cases) {
        WriteText(dir / "src/atlas.json", c.settings);
        const std::string err = PackError();
        EXPECT_NE(err.find("atlas.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.settings << " -> " << err;
    }
    EXPECT_FALSE(fs::exists(dir / "Resources/Atlas/Test.json"));  // nothing half-written
}

TEST_F(SpriteAtlasTest, BrokenAtlasNamesFileAndPath) {
    // The numbers are measured against the 64 x 32 image from LoadError: a rect at x 60 and 10
    // wide ends at 70, and borders of 5 + 5 exceed a sprite 8 wide.
    const struct {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"sprites": [{"name": "a", "rect": [60, 0, 10, 10]}]})",
         "/sprites/0/rect: the rectangle leaves the texture"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "a", "rect": [8, 0, 8, 8]}]})",
         "/sprites/1/name: a second sprite named \"a\""},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8], "border": [5, 0, 5, 0]}]})",
         "/sprites/0/border: borders must"},
        {R"({"sprites": [{"rect": [0, 0, 8, 8]}]})", "/sprites/0/name: a sprite needs a name"},
        {R"({"width": 128, "sprites": []})", "/width: the texture is 64 x 32: re-pack the atlas"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8], "size": 3}]})", "/sprites/0/size: unknown field"},
        {R"({"sprites": )", "malformed JSON"},
    };
    for (const auto& c : cases) {
        const std::string err = LoadError(c.json);
        EXPECT_NE(err.find("Bad.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.json << " -> " << err;
    }
}

TEST(ShippedAtlases, HoldTheIconsTheScreensAsk) {
    Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
    Resources::ClearCache();
    auto common = Resources::Load<SpriteAtlas>("Atlas/CommonAtlas");
    auto menu = Resources::Load<SpriteAtlas>("Atlas/MenuAtlas");
    ASSERT_TRUE(common);
    ASSERT_TRUE(menu);
    // EXPECT with the name attached lets one run list every absent icon.
    for (const char* name : {"icon_coin",
                             "icon_gem",
                             "icon_cash_case",
                             "icon_bar",
                             "icon_building_up",
                             "icon_members_up",
                             "icon_upgrade_loot",
                             "icon_upgrade_bag",
                             "icon_upgrade_crew",
                             "icon_upgrade_bar",
                             "icon_upgrade_attack",
                             "icon_upgrade_health",
                             "icon_weapon_knuckles",
                             "icon_weapon_knife",
                             "icon_weapon_pistol",
                             "panel_frame",
                             "btn_green",
                             "btn_grey",
                             "bar_frame",
                             "bar_fill"})
        EXPECT_TRUE(common->GetSprite(name)) << name;
    for (const char* name : {"btn_plus_purple", "btn_arrow_left", "btn_arrow_right", "btn_close", "panel_window"})
        EXPECT_TRUE(menu->GetSprite(name)) << name;
    // The lookups above would still pass if the atlas were packed without its border settings, so
    // one sprite is checked for its border.
    EXPECT_TRUE(common->GetSprite("bar_frame")->hasBorder());
    Application::SetDataPath("");
    Resources::ClearCache();
}

}  // namespace
