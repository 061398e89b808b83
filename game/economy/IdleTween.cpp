#include "game/economy/IdleTween.h"

#include <cmath>
#include <numbers>

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(Runtime::IdleTween)

namespace Runtime {

void IdleTween::Awake() {
    engine::Transform* target = Target();
    restPosition = target->localPosition();
    restRotation = target->localRotation();
}

void IdleTween::Update() {
    const float dt = engine::Time::deltaTime();
    // Both phases wrap, so a pile that rests for hours moves as smoothly as a fresh one.
    spinAngle = std::fmod(spinAngle + _SpinSpeed * dt, 360.0f);
    engine::Transform* target = Target();
    target->SetLocalRotation(restRotation * engine::Quaternion::Euler(0, spinAngle, 0));
    if (_BobHeight != 0 && _BobPeriod > 0) {
        bobTime = std::fmod(bobTime + dt, _BobPeriod);
        const float phase = 2 * std::numbers::pi_v<float> * bobTime / _BobPeriod;
        target->SetLocalPosition(restPosition + engine::Vector3(0, _BobHeight * std::sin(phase), 0));
    }
}

}  // namespace Runtime
