/*
 * Registers DropMoneyPool as an engine component; pooling comes from ObjectPool.
 */
#include "game/economy/DropMoneyPool.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::DropMoneyPool)
