/*
 * Feeds a level's graph file into the path finder shared through NavWorld's static calls, then
 * uses that graph to find the walkable point nearest to a position.
 */
#include "game/crowd/AIManager.h"

#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"
#include "game/ui/ResourcePool.h"

namespace Runtime {

bool AIManager::LoadLevelGraph(const std::string& fileName, const std::function<void()>& onLoaded) {
    auto asset = ResourcePool::Instance().GetCustomItem<engine::TextAsset>(fileName, false);
    if (!asset) {
        engine::Log::Error("Graph " + std::string(ResourcePool::CUSTOM_DIR) + fileName + " not exist");
        return false;
    }
    const std::vector<std::uint8_t> bytes = asset->bytes();
    engine::nav::NavWorld::LoadGraphBytes(bytes, asset->path());
    // Runs before this method returns and after the new graph is in place, so it may query nodes.
    // It is skipped when the asset is missing or loading throws.
    if (onLoaded) onLoaded();
    return true;
}

engine::Vector3 AIManager::GetWalkableNode(const engine::Vector3& center) const {
    if (auto node = engine::nav::NavWorld::GetNearest(center)) return *node;
    engine::Log::Warning("No walkable graph node near the spawn anchor; the anchor itself is used");
    return center;
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::AIManager)
