#pragma once
// Loads the grid path-finding graph of each level and answers nearest-walkable-node queries.
#include <functional>
#include <string>

#include "engine/math/Vector3.h"
#include "game/core/MonoSingleton.h"

namespace Runtime {

class AIManager : public Modules::Patterns::MonoSingleton<AIManager> {
public:
    template <class V>
    void Reflect(V&) {}

    // Reads "Custom/" + fileName through the resource cache without caching and replaces the
    // path finder's graph with it, then calls onLoaded. A missing file logs an error and keeps
    // the current graph; damaged bytes throw a FormatException naming the file and keep it too.
    // Returns whether the graph was replaced.
    bool LoadLevelGraph(const std::string& fileName, const std::function<void()>& onLoaded = nullptr);
    // The walkable node nearest to center (horizontally); center itself when there is none.
    engine::Vector3 GetWalkableNode(const engine::Vector3& center) const;
};

}  // namespace Runtime
