/*
 * Forwards each call to the engine's persistent data path and caches nothing.
 */
#include "game/platform/DataFolder.h"

#include "engine/platform/Application.h"

namespace Modules::Utilities {

std::filesystem::path DataFolder::Path() { return engine::Application::persistentDataPath(); }

}  // namespace Modules::Utilities
