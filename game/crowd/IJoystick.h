#pragma once
// What the character controller reads from an input widget: a horizontal and a vertical value,
// each in [-1, 1]. The HUD's on-screen joystick (engine::Joystick) implements it.
#include "engine/ui/Joystick.h"

namespace Runtime {

using IJoystick = engine::IAxisInput;

}  // namespace Runtime
