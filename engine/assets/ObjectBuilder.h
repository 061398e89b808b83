#pragma once
// Object trees from their JSON form, shared by prefabs, clones and scene loading. A tree comes
// out detached (no Awake or OnEnable until it is placed) and whole: on any content error the
// partial tree is freed and ContentException names the file and the JSON path.
//
// An object entry: {"name", "layer" (0..31), "tag", "active", "transform": {"position",
// "rotation", "scale", "type", fields of the transform type}, "components": [{"type", "enabled",
// fields}], "children": [...]}; or a nested prefab {"prefab": "Path", the same header keys,
// "overrides": {"ComponentType": {fields}}, extra "components" and "children"}.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Prefab.h"

namespace engine {

// Live objects by instance id: where a clone's references to outside objects point.
struct LiveObjectIndex {
    std::unordered_map<int, Object*> byId;
    void Add(GameObject* tree);  // the object, its components and its children
};

struct BuildOptions {
    ComponentFilter componentFilter;  // empty: every component
    const LiveObjectIndex* outside = nullptr;
    std::vector<std::shared_ptr<void>>* assetTable = nullptr;
};

std::unique_ptr<GameObject> BuildTree(const Json& object, const std::string& file, const std::string& jsonPath,
                                      const BuildOptions& options = {});

}  // namespace engine
