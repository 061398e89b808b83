/*
 * Turns a mouse drag or the keyboard axes into one steering value per frame. Values set through
 * SetValues stop Update from reading input until they are cleared, and the last value stands until
 * the next Update.
 */
#include "game/crowd/SandboxJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

namespace Runtime {

engine::Component* SandboxJoystick::SteeringFor(const engine::Component& sandbox) {
    if (auto* hud = engine::Object::FindObjectOfType<engine::Joystick>()) return hud;
    return sandbox.GetComponent<SandboxJoystick>();
}

void SandboxJoystick::SetValues(float horizontal, float vertical) {
    forced = true;
    value = {std::clamp(horizontal, -1.0f, 1.0f), std::clamp(vertical, -1.0f, 1.0f)};
}

void SandboxJoystick::Update() {
    if (forced) return;
    const engine::Vector3 mouse = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        dragging = true;
        dragStart = {mouse.x, mouse.y};
    }
    if (!engine::Input::GetMouseButton(0)) dragging = false;
    if (dragging) {
        engine::Vector2 d{mouse.x - dragStart.x, mouse.y - dragStart.y};
        // A radius below one pixel counts as 1, so the division below never meets zero.
        const float radius = _DragRadius > 1 ? _DragRadius : 1;
        d = d / radius;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Only longer drags are cut to length 1, keeping their direction: at radius 80, 40 pixels
        // right gives 0.5 and 160 gives 1.
        if (len > 1) d = d / len;
        value = d;
        return;
    }
    value = {engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")};
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::SandboxJoystick)
