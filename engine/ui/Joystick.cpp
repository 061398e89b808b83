/*
 * Turns pointer events into a stick vector that the two axis getters report. A press sets the held
 * flag and runs the drag step at once; each drag measures the pointer's offset from the centre in
 * this object's local space. Release and disabling both zero the vector, after which the getters
 * read the keyboard axes if the fallback is on.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Joystick::Horizontal() const { return held_ || !keyboardFallback ? input_.x : Input::GetAxis("Horizontal"); }

float Joystick::Vertical() const { return held_ || !keyboardFallback ? input_.y : Input::GetAxis("Vertical"); }

void Joystick::Start() {
    if (background && hideWhenReleased && joystickType == JoystickType::Floating)
        background->gameObject()->SetActive(false);
    // Drags subtract this from a point in this object's space, so the background must be its
    // direct child. A floating stick replaces it on each press.
    if (background) centre_ = Vector2(background->localPosition().x, background->localPosition().y);
}

float Joystick::Radius() const {
    float size = background ? std::min(background->size().x, background->size().y) : 200.0f;
    // A 200 x 300 background with handleRange 1 gives 100, half the shorter side.
    return size * 0.5f * handleRange;
}

Vector2 Joystick::ToLocal(const Vector2& screen) const {
    Vector3 p = transform()->InverseTransformPoint(Vector3(screen.x, screen.y, transform()->position().z));
    return Vector2(p.x, p.y);
}

void Joystick::OnPointerDown(PointerEventData& e) {
    held_ = true;
    if (joystickType == JoystickType::Floating) {
        centre_ = ToLocal(e.position);
        if (background) {
            background->SetLocalPosition(Vector3(centre_.x, centre_.y, background->localPosition().z));
            background->gameObject()->SetActive(true);
        }
    }
    OnDrag(e);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (!held_) return;
    Vector2 offset = ToLocal(e.position);
    offset = Vector2(offset.x - centre_.x, offset.y - centre_.y);
    float r = Radius();
    Vector2 v = r > 0 ? Vector2(offset.x / r, offset.y / r) : Vector2(0, 0);
    float m = v.magnitude();
    if (m > 1) v = Vector2(v.x / m, v.y / m);
    if (m < deadZone) v = Vector2(0, 0);
    // The knob shows where the thumb is; the reported strength follows the response curve.
    input_ = v;
    // With radius 100, an offset of (30, 40) has length 0.5; a response of 1 there reports (0.6,
    // 0.8) while the knob stays at (30, 40). A zero length must skip the division.
    if (const float length = v.magnitude(); length > 0 && response.length() > 0) {
        const float strength = std::clamp(response.Evaluate(length), 0.0f, 1.0f);
        input_ = Vector2(v.x / length * strength, v.y / length * strength);
    }
    if (handle) handle->SetLocalPosition(Vector3(v.x * r, v.y * r, handle->localPosition().z));
}

void Joystick::OnPointerUp(PointerEventData&) {
    held_ = false;
    input_ = Vector2(0, 0);
    if (handle) handle->SetLocalPosition(Vector3(0, 0, handle->localPosition().z));
    if (background && hideWhenReleased && joystickType == JoystickType::Floating)
        background->gameObject()->SetActive(false);
}

void Joystick::OnDisable() {
    // Drags that still arrive are then ignored until a new press.
    held_ = false;
    input_ = Vector2(0, 0);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Joystick)
