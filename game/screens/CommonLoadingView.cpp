/*
 * Registers the loading window with the engine's component system.
 */
#include "game/screens/CommonLoadingView.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::CommonLoadingView)
