/*
 * Swings a needle between -kHalfArc and kHalfArc and turns its angle into an option index. While
 * active, Update works out the next angle and passes it to UpdateRotation, which moves the arrow
 * and reports a changed option. Trigger starts the swing and Halt ends it; both the arrow and
 * GetOption read the one stored angle.
 */
#include "game/ui/SpinnerBtn.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(Runtime::SpinnerBtn)
ENGINE_REGISTER_METHOD(Runtime::SpinnerBtn, Trigger)
ENGINE_REGISTER_METHOD(Runtime::SpinnerBtn, Halt)

namespace Runtime {

void SpinnerBtn::Awake() {
    if (!_Spinner) _Spinner = transform();
}

void SpinnerBtn::UpdateRotation(float d) {
    rotation = d;
    if (engine::Transform* arrow = _Arrow.get()) {
        if (_BtnType == SpinnerBtnType::Rotational) {
            arrow->SetLocalRotation(engine::Quaternion::Euler(0, 0, d));
        } else {
            auto* rt = dynamic_cast<engine::RectTransform*>(_Spinner ? _Spinner.get() : transform());
            const float width = rt ? rt->size().x : 0;
            engine::Vector3 lp = arrow->localPosition();
            // Maps the arc onto the spinner's width around its centre: width 200 and d = 15 give
            // 200 * 0.5 * 15 / 30 = 50.
            lp.x = width * 0.5f * d / kHalfArc;
            arrow->SetLocalPosition(lp);
        }
    }
    // At rest the arrow still moves, but prevOption stays and nobody is told.
    if (!isActive) return;
    const int option = GetOption();
    if (option != prevOption) {
        prevOption = option;
        if (onOptionSwitchListener) onOptionSwitchListener(option);
    }
}

int SpinnerBtn::GetOption() const {
    const int n = static_cast<int>(_Options.size());
    // Without options there is nothing to point at.
    if (n <= 0) return 0;
    // Four options give sectors of 15 degrees, so angle 0 yields 30 / 15 = option 2.
    const float sector = 2 * kHalfArc / static_cast<float>(n);
    const int raw = static_cast<int>(std::trunc((rotation + kHalfArc) / sector)) % n;
    // An angle set below -30 gives a negative index, which becomes 0.
    return std::clamp(raw, 0, n - 1);
}

void SpinnerBtn::Update() {
    if (!isActive) return;
    const float step = engine::Time::deltaTime() * _Speed;
    float next = rotation;
    if (isClockwise) {
        next += step;
        // Overshoot is cut off at the end stop, and the direction flips for the next frame.
        if (next >= kHalfArc) {
            next = kHalfArc;
            isClockwise = false;
        }
    } else {
        next -= step;
        if (next <= -kHalfArc) {
            next = -kHalfArc;
            isClockwise = true;
        }
    }
    UpdateRotation(next);
}

void SpinnerBtn::Trigger() {
    // Done before isActive is set, so centring the needle reports nothing.
    UpdateRotation(0);
    isActive = true;
}

int SpinnerBtn::Halt() {
    isActive = false;
    return GetOption();
}

}  // namespace Runtime
