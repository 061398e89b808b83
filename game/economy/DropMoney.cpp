/*
 * Registers DropMoney as an engine component; its behaviour is in the header.
 */
#include "game/economy/DropMoney.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::DropMoney)
