/*
 * Checks which assets the pool keeps after a first load, which it reads again, and what it logs
 * when one is missing. Tests put small files into a temporary data folder, request them from the
 * singleton pool, then compare returned pointers, cache counts and captured error lines. Two
 * caches are in play, the engine's and the pool's own, so the engine's is cleared between requests
 * to show which one answered. Pool and data path are shared by the whole process, so the fixture
 * resets both before and after a test.
 */
#include "game/ui/ResourcePool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/PngWriter.h"
#include "engine/ui/Sprite.h"
#include "tests/support/TestSupport.h"

using namespace Runtime;

namespace {

class ResourcePoolTest : public ::testing::Test {
protected:
    // Pool entries and sprite sources outlive a test, so they are cleared before the first
    // request. Only these three folders exist from the start; a test that needs another, such as
    // Materials, creates it before writing.
    void SetUp() override {
        dir = folder.path();
        std::filesystem::create_directories(dir / "Resources/Prefabs/Game");
        std::filesystem::create_directories(dir / "Resources/Custom");
        std::filesystem::create_directories(dir / "Resources/Json");
        engine::Application::SetDataPath(dir.string());
        engine::Resources::ClearCache();
        ResourcePool::Instance().Clear();
        ResourcePool::Instance().SetSpriteSources(nullptr, nullptr);
        engine::Log::SetStderrEnabled(false);
        // Only errors are recorded, in order of arrival, so tests can check both the exact text
        // and how often it came.
        token = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error) errors.push_back(m.text);
        });
    }
    // The log listener captures this fixture and must be gone before the fixture is destroyed. The
    // sprite source is dropped as well, since a test may have installed a lambda that refers to
    // its own local variables.
    void TearDown() override {
        engine::Log::Unsubscribe(token);
        ResourcePool::Instance().Clear();
        ResourcePool::Instance().SetSpriteSources(nullptr, nullptr);
        engine::Application::SetDataPath("");
        engine::Resources::ClearCache();
    }
    // Takes a path under Resources with its extension, while the pool is asked without one. The
    // parent folder must already exist, because ofstream does not create it. The temporary stream
    // closes with the statement, so the file is complete on return.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / "Resources" / rel) << text; }

    testsupport::TempFolder folder{"resourcepool-test"};
    std::filesystem::path dir;
    std::vector<std::string> errors;
    int token = 0;
};

// The folders end in a slash because an item name is appended directly: "Prefabs/Game/" and
// "Crate" give "Prefabs/Game/Crate". Atlas names carry no folder.
TEST_F(ResourcePoolTest, FoldersAndAtlasNames) {
    EXPECT_STREQ(ResourcePool::WINDOW_PREFAB_DIR, "Prefabs/Windows/");
    EXPECT_STREQ(ResourcePool::WINDOW_ITEMS_PREFAB_DIR, "Prefabs/WindowItems/");
    EXPECT_STREQ(ResourcePool::GAME_PREFAB_DIR, "Prefabs/Game/");
    EXPECT_STREQ(ResourcePool::OTHERS_PREFAB_DIR, "Prefabs/Others/");
    EXPECT_STREQ(ResourcePool::MATERIALS_PREFAB_DIR, "Materials/");
    EXPECT_STREQ(ResourcePool::ATLAS_DIR, "Atlas/");
    EXPECT_STREQ(ResourcePool::JSON_DIR, "Json/");
    EXPECT_STREQ(ResourcePool::AUDIO_DIR, "Audio/");
    EXPECT_STREQ(ResourcePool::CUSTOM_DIR, "Custom/");
    EXPECT_STREQ(AtlasID::CommonAtlas, "CommonAtlas");
    EXPECT_STREQ(AtlasID::MenuAtlas, "MenuAtlas");
}

TEST_F(ResourcePoolTest, TemplateIsLoadedOnceAndKept) {
    Write("Prefabs/Game/Crate.json", R"({"name": "Crate"})");
    auto& pool = ResourcePool::Instance();
    auto first = pool.GetGameItem("Crate");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Crate");
    // Gone from the engine's own cache and from disk: only the pool still has it.
    engine::Resources::ClearCache();
    std::filesystem::remove(dir / "Resources/Prefabs/Game/Crate.json");
    // GetItemPrefab takes the full path and GetGameItem the bare name, yet both reach the same
    // entry, so the pointers match.
    EXPECT_EQ(pool.GetItemPrefab("Prefabs/Game/Crate"), first);
    EXPECT_TRUE(errors.empty());
}

// A miss leaves no entry, so two requests search twice and log twice. If the miss were remembered,
// the file added further down would not be found.
TEST_F(ResourcePoolTest, MissingTemplateLogsEveryTimeAndIsNeverCached) {
    auto& pool = ResourcePool::Instance();
    EXPECT_EQ(pool.GetWindowItem("Nowhere"), nullptr);
    EXPECT_EQ(pool.GetWindowItem("Nowhere"), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Prefab Prefabs/Windows/Nowhere not exist");
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_EQ(pool.cachedPrefabCount(), 0u);
    // Once it exists, the next request finds it.
    std::filesystem::create_directories(dir / "Resources/Prefabs/Windows");
    Write("Prefabs/Windows/Nowhere.json", R"({"name": "Nowhere"})");
    EXPECT_TRUE(pool.GetWindowItem("Nowhere"));
    EXPECT_EQ(pool.cachedPrefabCount(), 1u);
}

// The flag decides whether a kept entry may answer, not whether the result is stored: even a load
// with false leaves the item cached.
TEST_F(ResourcePoolTest, CustomItemWithoutCachingLoadsEveryCallButStaysCached) {
    Write("Custom/level_1.bytes", "first");
    auto& pool = ResourcePool::Instance();
    auto a = pool.GetCustomItem<engine::TextAsset>("level_1", false);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), "first");
    EXPECT_TRUE(pool.IsCustomCached("level_1"));

    Write("Custom/level_1.bytes", "second");
    engine::Resources::ClearCache();
    // A cached read keeps the old asset; an uncached one loads afresh and replaces it.
    EXPECT_EQ(pool.GetCustomItem<engine::TextAsset>("level_1", true)->text(), "first");
    EXPECT_EQ(pool.GetCustomItem<engine::TextAsset>("level_1", false)->text(), "second");
    EXPECT_EQ(pool.GetCustomItem<engine::TextAsset>("level_1", true)->text(), "second");
}

// Entries are found by name whatever their type: "thing" is held as a TextAsset, so a cached
// request for a Prefab gives null instead of a wrongly typed pointer. A failed load stores
// nothing.
TEST_F(ResourcePoolTest, CustomItemOfAnotherTypeReadsAsNone) {
    Write("Custom/thing.json", R"({"name": "Thing"})");
    auto& pool = ResourcePool::Instance();
    ASSERT_TRUE(pool.GetCustomItem<engine::TextAsset>("thing", false));
    EXPECT_EQ(pool.GetCustomItem<engine::Prefab>("thing", true), nullptr);
    EXPECT_EQ(pool.GetCustomItem<engine::TextAsset>("absent", false), nullptr);
    EXPECT_FALSE(pool.IsCustomCached("absent"));
}

TEST_F(ResourcePoolTest, MaterialIsLoadedOnceAndMissingOnesAreReported) {
    std::filesystem::create_directories(dir / "Resources/Materials");
    Write("Materials/Homie.json", R"({"shader": "Standard", "colors": {"_AlbedoColor": [1, 0.5, 0, 1]}})");
    auto& pool = ResourcePool::Instance();
    auto m = pool.GetMaterial("Homie");
    ASSERT_TRUE(m);
    engine::Resources::ClearCache();
    // The file is still on disk, so a reload would succeed but create another object; equal
    // pointers show that the pool kept the first one.
    EXPECT_EQ(pool.GetMaterial("Homie"), m);
    EXPECT_EQ(pool.GetMaterial("Nope"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Material Materials/Nope not exist");
    EXPECT_EQ(pool.cachedMaterialCount(), 1u);
}

TEST_F(ResourcePoolTest, JsonStringIsReadOnEveryCall) {
    Write("Json/config.json", R"({"a": 1})");
    auto& pool = ResourcePool::Instance();
    EXPECT_EQ(pool.GetJsonString("config"), R"({"a": 1})");
    // A missing file reads as an empty string, so the result alone does not tell it from an empty
    // file.
    EXPECT_EQ(pool.GetJsonString("missing"), "");
}

// Sprites are only compared by identity here, so stand-in addresses serve as sprites.
ResourcePool::SpritePtr FakeSprite(int& slot) {
    // Aliasing an empty shared_ptr gives a pointer that owns nothing, so the int is never deleted
    // as a Sprite. It may be compared but not dereferenced.
    return ResourcePool::SpritePtr(std::shared_ptr<int>(), reinterpret_cast<engine::Sprite*>(&slot));
}

TEST_F(ResourcePoolTest, AtlasLoadsOnceAndAnswersEveryLaterSpriteRequest) {
    // Static because the pool still holds these addresses after the test body returns, until
    // TearDown clears it.
    static int slots[2];
    int loads = 0;
    auto& pool = ResourcePool::Instance();
    // The source returns all sprites of one atlas path as name and sprite pairs, and an empty list
    // for an unknown path.
    pool.SetSpriteSources(
        [&](const std::string& path) {
            ++loads;
            std::vector<std::pair<std::string, ResourcePool::SpritePtr>> out;
            if (path == "Atlas/CommonAtlas") {
                out.emplace_back("icon_building_up", FakeSprite(slots[0]));
                out.emplace_back("icon_coin", FakeSprite(slots[1]));
            }
            return out;
        },
        nullptr);
    auto sprite = pool.GetSpriteItem(AtlasID::CommonAtlas, "icon_building_up");
    EXPECT_EQ(sprite.get(), reinterpret_cast<engine::Sprite*>(&slots[0]));
    EXPECT_EQ(pool.GetSpriteItem({"CommonAtlas", "icon_building_up"}), sprite);
    EXPECT_EQ(pool.GetSpriteItem(AtlasID::CommonAtlas, "icon_coin").get(),
              reinterpret_cast<engine::Sprite*>(&slots[1]));
    EXPECT_EQ(pool.GetSpriteItem(AtlasID::CommonAtlas, "no_such_icon"), nullptr);
    // Four sprite requests cost one load. The unknown icon is answered from the kept atlas too,
    // without another read.
    EXPECT_EQ(loads, 1);
    // A path without a sprite name gives null and logs nothing; the single error counted below
    // belongs to MenuAtlas.
    EXPECT_EQ(pool.GetSpriteItem({"CommonAtlas"}), nullptr);

    EXPECT_EQ(pool.GetAtlas(AtlasID::MenuAtlas), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Atlas Atlas/MenuAtlas not exist or have no sprite");
    EXPECT_EQ(pool.cachedAtlasCount(), 1u);
}

// With neither a source nor an atlas file in the temporary folder, the request fails at the atlas,
// so the message names the atlas and not the sprite.
TEST_F(ResourcePoolTest, AtlasWithoutSpriteSourceIsMissing) {
    EXPECT_EQ(ResourcePool::Instance().GetSpriteItem(AtlasID::CommonAtlas, "icon_building_up"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Atlas Atlas/CommonAtlas not exist or have no sprite");
}

TEST_F(ResourcePoolTest, ShippedAtlasesAnswerTheScreensSprites) {
    // Swaps the temporary folder for the real assets. No sprite source is set, so the pool has to
    // read the atlas files itself.
    engine::Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
    auto& pool = ResourcePool::Instance();
    auto up = pool.GetSpriteItem(AtlasID::CommonAtlas, "icon_building_up");
    ASSERT_TRUE(up);
    EXPECT_GT(up->rect.width, 0);
    // Once read, the atlas is kept: the engine's cache may drop it.
    engine::Resources::ClearCache();
    EXPECT_EQ(pool.GetSpriteItem({"CommonAtlas", "icon_building_up"}), up);
    EXPECT_TRUE(pool.GetSpriteItem(AtlasID::MenuAtlas, "btn_plus_purple"));
    EXPECT_TRUE(pool.GetSpriteItem({"CommonAtlas", "icon_weapon_knuckles"}));
    // Loose sprites by folder and name.
    EXPECT_TRUE(pool.GetRawSpriteItem("Atlas/UI/", "JoystickRing"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResourcePoolTest, BrokenAtlasIsReportedWithItsFileAndReadsAsMissing) {
    std::filesystem::create_directories(dir / "Resources/Atlas");
    Write("Atlas/Torn.json", R"({"sprites": [{"name": "a"}]})");
    // 4 x 4 pixels of 4 bytes make 64 bytes. The image is valid, which leaves the missing rect as
    // the only fault.
    std::vector<uint8_t> rgba(64, 255);
    engine::render::PngWriter::WriteRgba((dir / "Resources/Atlas/Torn.png").string(), 4, 4, rgba);
    EXPECT_EQ(ResourcePool::Instance().GetAtlas("Torn"), nullptr);
    // One request gives two errors: the reader names the file and the place in its JSON, then the
    // pool reports the atlas as missing.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Torn.json: /sprites/0: a sprite needs a \"rect\""), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "Atlas Atlas/Torn not exist or have no sprite");
}

}  // namespace
