/*
 * Registers the pool of birth effects as an engine component.
 */
#include "game/crowd/BirthEffectPool.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::BirthEffectPool)
