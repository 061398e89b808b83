/*
 * Registers the scene object manager as a component with the engine.
 */
#include "game/core/SceneObjectManager.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::SceneObjectManager)
