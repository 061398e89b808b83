/*
 * Registers the note component, whose members are all defined inline.
 */
#include "game/ui/InfoBox.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::InfoBox)
