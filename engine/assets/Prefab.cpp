// Prefab assets and Instantiate of a prefab. Building the tree is ObjectBuilder's job, cloning a
// live object ObjectCloner's, loading a scene SceneLoader's.
#include "engine/assets/Prefab.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Scene.h"

namespace engine {

std::shared_ptr<Prefab> Prefab::FromText(const std::string& path, const std::string& file, const std::string& text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ContentException(file, "", std::string("malformed JSON: ") + e.what());
    }
    // Valid JSON of another kind, such as an array, stops here. The empty JSON path is shown as
    // "/" in the message.
    if (!root.is_object()) throw ContentException(file, "", "a prefab is a JSON object");
    return std::make_shared<Prefab>(path, file, std::move(root));
}

std::string Prefab::name() const {
    // The contains test has to come first, since operator[] on a const Json must not be given a
    // missing key. Without a string name, the last part of the path serves: "Prefabs/Game/Homie"
    // gives "Homie".
    if (root_.contains("name") && root_["name"].is_string()) return root_["name"].get<std::string>();
    return std::filesystem::path(path_).filename().string();
}

namespace {

std::string ReadWhole(const std::string& file) {
    // A file that cannot be opened yields empty text, which FromText then reports as malformed
    // JSON.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The variable exists only so that its initializer registers the loader during static
// initialization.
const bool prefabLoader = [] {
    Resources::RegisterLoader<Prefab>([](const std::string& path) -> std::shared_ptr<Prefab> {
        auto file = Resources::FindFile(path, {".prefab.json", ".json"});
        // A file that is not found gives null, while one that is found but broken throws from
        // FromText.
        if (!file) return nullptr;
        return Prefab::FromText(path, *file, ReadWhole(*file));
    });
    return true;
}();

}  // namespace

void PlaceBuilt(GameObject* built, Transform* parent, Scene* scene) {
    // A parent takes precedence over scene, and the active scene is used when both are null.
    GameObject::PlaceDetached(built, parent ? parent->gameObject() : nullptr,
                              parent ? nullptr : (scene ? scene : SceneManager::GetActiveScene()));
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
    GameObject* go = BuildTree(prefab.json(), prefab.file(), "").release();
    Vector3 pos = go->transform()->localPosition();
    Quaternion rot = go->transform()->localRotation();
    PlaceBuilt(go, parent, nullptr);
    // The prefab's own pose is taken as a world pose here. With a prefab at (1,0,0) and a plain
    // parent at (5,0,0), the object ends at (1,0,0) instead of (6,0,0).
    if (worldPositionStays && parent) go->transform()->SetPositionAndRotation(pos, rot);
    return go;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* go = BuildTree(prefab.json(), prefab.file(), "").release();
    // Placement first, so the object wakes where it belongs.
    GameObject::PlaceDetached(go, parent ? parent->gameObject() : nullptr,
                              parent ? nullptr : SceneManager::GetActiveScene(),
                              [&](GameObject* g) { g->transform()->SetPositionAndRotation(position, rotation); });
    return go;
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent, bool worldPositionStays) {
    // The prefab wins when both members are set.
    if (original.prefab) return Instantiate(*original.prefab, parent, worldPositionStays);
    if (original.object) return Instantiate(original.object.get(), parent, worldPositionStays);
    throw ArgumentNullException("The object you want to instantiate is null.");
}

void FieldIO<ObjectTemplate>::Read(ObjectTemplate& v, const Json& j, ReadContext& ctx, const std::string& path) {
    // Clears both members, so a null or a switch from one kind to the other leaves no old value
    // behind.
    v = ObjectTemplate{};
    if (j.is_null()) return;
    if (j.is_object() && (j.contains("prefab") || j.contains("asset_index"))) {
        FieldIO<std::shared_ptr<Prefab>>::Read(v.prefab, j, ctx, path);
        return;
    }
    // The object is filled in later through a pointer to v.object, so v must stay at the same
    // address until the pending references are resolved.
    FieldIO<Ref<GameObject>>::Read(v.object, j, ctx, path);
}

Json FieldIO<ObjectTemplate>::Write(ObjectTemplate& v, WriteContext& ctx) {
    if (v.prefab) {
        std::string p = v.prefab->path();
        // Written by path and not through the asset table, so reading it back goes through
        // Resources::Load.
        return Json{{"prefab", p}};
    }
    return FieldIO<Ref<GameObject>>::Write(v.object, ctx);
}

}  // namespace engine
