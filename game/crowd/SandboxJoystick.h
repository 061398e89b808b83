#pragma once
// Steering for the crowd sandbox scene, which has no HUD (the on-screen joystick of the HUD is
// engine/ui/Joystick): a mouse drag (from where the button went down, full input at
// `_DragRadius` pixels) or, without a drag, the keyboard axes. Tests set the values directly
// with SetValues.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "game/crowd/IJoystick.h"

namespace Runtime {

class SandboxJoystick : public engine::MonoBehaviour, public IJoystick {
public:
    template <class V>
    void Reflect(V& v) {
        v("_DragRadius", _DragRadius);
    }

    float _DragRadius = 80;

    float Horizontal() const override { return value.x; }
    float Vertical() const override { return value.y; }
    // Holds these values until cleared (tests and tools).
    void SetValues(float horizontal, float vertical);
    void ClearValues() { forced = false; }

    void Update() override;

    // What steers a sandbox's leader: the HUD's on-screen joystick when the scene has one, else
    // the SandboxJoystick on the sandbox's own object; none when it has neither.
    static engine::Component* SteeringFor(const engine::Component& sandbox);

private:
    engine::Vector2 value{0, 0};
    engine::Vector2 dragStart{0, 0};
    bool dragging = false;
    bool forced = false;
};

}  // namespace Runtime
