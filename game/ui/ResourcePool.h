#pragma once
// The resource cache: templates, materials, atlases and custom assets loaded by path from the
// engine's resources and kept for the whole run, so that a second use costs no loading.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "game/core/Singleton.h"

namespace engine {
class Material;
class AudioClip;
struct Sprite;
}  // namespace engine

namespace Runtime {

// Sprite atlases the screens use.
struct AtlasID {
    static constexpr const char* CommonAtlas = "CommonAtlas";
    static constexpr const char* MenuAtlas = "MenuAtlas";
};

class ResourcePool : public Modules::Patterns::Singleton<ResourcePool> {
public:
    static constexpr const char* WINDOW_PREFAB_DIR = "Prefabs/Windows/";
    static constexpr const char* WINDOW_ITEMS_PREFAB_DIR = "Prefabs/WindowItems/";
    static constexpr const char* GAME_PREFAB_DIR = "Prefabs/Game/";
    static constexpr const char* OTHERS_PREFAB_DIR = "Prefabs/Others/";
    static constexpr const char* MATERIALS_PREFAB_DIR = "Materials/";
    static constexpr const char* ATLAS_DIR = "Atlas/";
    static constexpr const char* JSON_DIR = "Json/";
    static constexpr const char* AUDIO_DIR = "Audio/";
    static constexpr const char* CUSTOM_DIR = "Custom/";

    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using SpriteMap = std::map<std::string, SpritePtr>;
    // Every sprite stored at a resource path, with its name. Without one set, atlases and loose
    // sprites come from the shipped resources (engine::SpriteAtlas).
    using SpriteSource = std::function<std::vector<std::pair<std::string, SpritePtr>>(const std::string& path)>;
    // One sprite by resource path (folder + name).
    using RawSpriteSource = std::function<SpritePtr(const std::string& path)>;

    std::shared_ptr<engine::Prefab> GetWindowItem(const std::string& name) {
        return GetItemPrefab(WINDOW_PREFAB_DIR + name);
    }
    std::shared_ptr<engine::Prefab> GetWindowItemItem(const std::string& name) {
        return GetItemPrefab(WINDOW_ITEMS_PREFAB_DIR + name);
    }
    std::shared_ptr<engine::Prefab> GetGameItem(const std::string& name) {
        return GetItemPrefab(GAME_PREFAB_DIR + name);
    }
    std::shared_ptr<engine::Prefab> GetOthersItem(const std::string& name) {
        return GetItemPrefab(OTHERS_PREFAB_DIR + name);
    }
    // Cached template for the full path; a missing one logs an error and is retried next time.
    std::shared_ptr<engine::Prefab> GetItemPrefab(const std::string& path);

    std::shared_ptr<engine::Material> GetMaterial(const std::string& name);
    // Loaded on every call, never cached here.
    std::string GetJsonString(const std::string& name);
    std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& name);
    SpritePtr GetRawSpriteItem(const std::string& folder, const std::string& spriteName);

    // Sprite name -> sprite of the atlas, or null (with an error logged) when it has none.
    const SpriteMap* GetAtlas(const std::string& atlasName);
    SpritePtr GetSpriteItem(const std::string& atlasName, const std::string& spriteName);
    // The two-cell form of the tables' icon columns: {atlas name, sprite name}.
    SpritePtr GetSpriteItem(const std::vector<std::string>& atlasAndSprite);

    // "Custom/" + name as T. With shouldCached a cached entry is used; otherwise the asset is
    // loaded and stored, replacing an earlier entry. Null when absent or of another type.
    template <class T>
    std::shared_ptr<T> GetCustomItem(const std::string& name, bool shouldCached) {
        const std::string path = CUSTOM_DIR + name;
        if (shouldCached) {
            if (auto it = customDict.find(path); it != customDict.end())
                return it->second.type == std::type_index(typeid(T)) ? std::static_pointer_cast<T>(it->second.asset)
                                                                     : nullptr;
        }
        std::shared_ptr<T> loaded = engine::Resources::Load<T>(path);
        if (loaded) customDict.insert_or_assign(path, CustomEntry{std::type_index(typeid(T)), loaded});
        return loaded;
    }

    // Where atlases and loose sprites come from instead of the resources (tests count loads).
    void SetSpriteSources(SpriteSource atlasSource, RawSpriteSource rawSource) {
        spriteSource = std::move(atlasSource);
        rawSpriteSource = std::move(rawSource);
    }

    // Forgets every cached entry (tests start from an empty cache).
    void Clear();
    size_t cachedPrefabCount() const { return prefabDict.size(); }
    size_t cachedMaterialCount() const { return matDict.size(); }
    size_t cachedAtlasCount() const { return atlasDict.size(); }
    bool IsCustomCached(const std::string& name) const { return customDict.count(CUSTOM_DIR + name) > 0; }

private:
    friend class Modules::Patterns::Singleton<ResourcePool>;
    // Empties itself on Engine::Reset: a new run of the engine starts with a fresh pool.
    ResourcePool();

    struct CustomEntry {
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<void> asset;
    };

    std::map<std::string, std::shared_ptr<engine::Prefab>> prefabDict;
    std::map<std::string, std::shared_ptr<engine::Material>> matDict;
    std::map<std::string, SpriteMap> atlasDict;
    std::map<std::string, CustomEntry> customDict;
    SpriteSource spriteSource;
    RawSpriteSource rawSpriteSource;
};

}  // namespace Runtime
