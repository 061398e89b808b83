#pragma once
// Prefabs: object templates read from JSON under assets/Resources (Prefabs/Game/Homie.json),
// and Instantiate of a prefab or of a live object. A broken file is an error naming the file and
// the JSON path; nothing half-built is returned.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Reflection.h"

namespace engine {

class Prefab {
public:
    Prefab(std::string path, std::string file, Json root)
        : path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {}
    // Reads and checks the JSON text; throws ContentException naming the file.
    static std::shared_ptr<Prefab> FromText(const std::string& path, const std::string& file, const std::string& text);
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    const Json& json() const { return root_; }
    std::string name() const;

private:
    std::string path_;
    std::string file_;
    Json root_;
};

// What a scene-set template field holds: a prefab asset ({"prefab": "Prefabs/Game/Homie"}) or an
// object of the same prefab or scene ({"ref": "Path"}).
struct ObjectTemplate {
    std::shared_ptr<Prefab> prefab;
    Ref<GameObject> object;
    explicit operator bool() const { return prefab != nullptr || object; }
};

// Builds under the parent (local placement from the prefab) or as a root of the active scene.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Clones a live object with its children; references inside the copy point into the copy.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(T* component, Transform* parent = nullptr, bool worldPositionStays = false) {
    GameObject* copy = Instantiate(component->gameObject(), parent, worldPositionStays);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

// Component types by name that a build makes; the others (and their overrides) are skipped.
using ComponentFilter = std::function<bool(const std::string& typeName)>;

// Builds a detached object tree from JSON (no lifecycle calls yet). With a filter, only the
// accepted component types are made (tools that need a prefab's colliders and nothing else).
GameObject* BuildFromJson(const Json& object, const std::string& file, const std::string& jsonPath,
                          const ComponentFilter& filter = {});
// Places a detached tree and runs Awake/OnEnable.
void PlaceBuilt(GameObject* built, Transform* parent, Scene* scene);

// The JSON form of a live object tree (for cloning and the inspector).
Json ToJson(GameObject* root, WriteContext& ctx);

template <>
struct FieldIO<ObjectTemplate> {
    static void Read(ObjectTemplate& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(ObjectTemplate& v, WriteContext& ctx);
};

}  // namespace engine
