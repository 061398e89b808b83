/*
 * Loads assets by a folder prefix plus a name and keeps templates, materials and atlases in maps
 * keyed by the full path. A lookup tries its map first and then loads, storing only what loaded,
 * so a failed path is tried again on the next call. Json text, audio clips and loose sprites
 * bypass the maps. An atlas is read whole on first use, and its sprites are then found by name in
 * the stored map.
 */
#include "game/ui/ResourcePool.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/SpriteAtlas.h"

namespace Runtime {

ResourcePool::ResourcePool() {
    // The hook holds a bare this, so the pool has to outlive every engine reset.
    engine::Engine::AddResetHook([this] { Clear(); });
}

std::shared_ptr<engine::Prefab> ResourcePool::GetItemPrefab(const std::string& path) {
    if (auto it = prefabDict.find(path); it != prefabDict.end()) return it->second;
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    if (!prefab) {
        engine::Log::Error("Prefab " + path + " not exist");
        return nullptr;
    }
    prefabDict[path] = prefab;
    return prefab;
}

std::shared_ptr<engine::Material> ResourcePool::GetMaterial(const std::string& name) {
    const std::string path = MATERIALS_PREFAB_DIR + name;
    if (auto it = matDict.find(path); it != matDict.end()) return it->second;
    auto material = engine::Resources::Load<engine::Material>(path);
    if (!material) {
        engine::Log::Error("Material " + path + " not exist");
        return nullptr;
    }
    matDict[path] = material;
    return material;
}

std::string ResourcePool::GetJsonString(const std::string& name) {
    auto text = engine::Resources::Load<engine::TextAsset>(JSON_DIR + name);
    // A missing file and an empty one both come back as an empty string, so callers cannot tell
    // them apart.
    return text ? text->text() : std::string();
}

std::shared_ptr<engine::AudioClip> ResourcePool::GetAudioClip(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>(AUDIO_DIR + name);
}

ResourcePool::SpritePtr ResourcePool::GetRawSpriteItem(const std::string& folder, const std::string& spriteName) {
    // An installed source replaces the resources completely: its null is returned as it is, and
    // its exceptions are not caught here.
    if (rawSpriteSource) return rawSpriteSource(folder + spriteName);
    try {
        return engine::Resources::Load<engine::Sprite>(folder + spriteName);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()));
        return nullptr;
    }
}

const ResourcePool::SpriteMap* ResourcePool::GetAtlas(const std::string& atlasName) {
    const std::string path = ATLAS_DIR + atlasName;
    // Adding other atlases does not move a map's entries, so the returned pointer stays valid
    // until Clear.
    if (auto it = atlasDict.find(path); it != atlasDict.end()) return &it->second;
    std::vector<std::pair<std::string, SpritePtr>> sprites;
    if (spriteSource) {
        sprites = spriteSource(path);
    } else {
        // A broken atlas file is reported with its file and JSON path, and reads as missing.
        try {
            for (auto& sprite : engine::SpriteAtlas::LoadAll(path)) sprites.emplace_back(sprite->name, sprite);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string(e.what()));
        }
    }
    // A load that threw and an atlas without sprites both end here; nothing is stored.
    if (sprites.empty()) {
        engine::Log::Error("Atlas " + path + " not exist or have no sprite");
        return nullptr;
    }
    SpriteMap map;
    // Names are unique within an atlas; should one repeat, the first sprite keeps it.
    for (auto& [name, sprite] : sprites) map.emplace(name, sprite);
    return &atlasDict.emplace(path, std::move(map)).first->second;
}

ResourcePool::SpritePtr ResourcePool::GetSpriteItem(const std::string& atlasName, const std::string& spriteName) {
    const SpriteMap* atlas = GetAtlas(atlasName);
    if (atlas == nullptr) return nullptr;
    auto it = atlas->find(spriteName);
    // An unknown sprite name gives null without a log entry, unlike a missing atlas.
    return it == atlas->end() ? nullptr : it->second;
}

ResourcePool::SpritePtr ResourcePool::GetSpriteItem(const std::vector<std::string>& atlasAndSprite) {
    // Cells after the second are ignored; a row with one cell or none gives null.
    if (atlasAndSprite.size() < 2) return nullptr;
    return GetSpriteItem(atlasAndSprite[0], atlasAndSprite[1]);
}

// Assets already handed out live on through their shared pointers, but pointers returned by
// GetAtlas become invalid. The sprite sources stay set.
void ResourcePool::Clear() {
    prefabDict.clear();
    matDict.clear();
    atlasDict.clear();
    customDict.clear();
}

}  // namespace Runtime
