/*
 * Moves one cash piece in two phases, a random burst and then a straight flight that shrinks it,
 * and credits the receiver when the flight ends. Initialize has to come before StartAnimation,
 * because the flight reads the receiver, mode and delay stored there. The motion itself is the
 * coroutine Fly, which StartAnimation launches and StopAnimation cuts short. `flying`, `flight`
 * and `flightId` are shared by the three, so that a finished or replaced flight is not taken for
 * the current one.
 */
#include "game/economy/CollectingAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/economy/CollectingEffectController.h"
#include "game/platform/RandomUtils.h"

ENGINE_REGISTER_COMPONENT(Runtime::CollectingAnimation)

namespace Runtime {

using engine::Transform;
using engine::Vector3;
using Modules::Utilities::RandomUtils;

void CollectingAnimation::Initialize(Transform* destination, Transform* parent, const Vector3& localPosition,
                                     const Vector3& localScale, EXPANSION_MODE mode, float emissionDelay,
                                     CollectingEffectController* controller) {
    _itemReceiverTransform = destination;
    _itemReceiver = destination ? destination->gameObject()->GetComponent<IItemReceiver>() : nullptr;
    // The interface pointer cannot tell when its component is destroyed, so the same object is
    // also held as an engine Ref, which Fly tests before delivering.
    receiverLife = _itemReceiver ? dynamic_cast<engine::Object*>(_itemReceiver) : nullptr;
    if (destination) lastReceiverPos = destination->position();
    Transform* self = transform();
    self->SetParent(parent, true);
    self->SetLocalPosition(localPosition);
    self->SetLocalScale(localScale);
    if (!destination) lastReceiverPos = self->position();  // nowhere to go: the piece stays
    _expansionMode = mode;
    _emissionDelay = emissionDelay;
    _collectinEffectController = controller;
}

void CollectingAnimation::ShowImage(bool shown) {
    if (engine::Image* image = _Image.get()) image->SetEnabled(shown);
}

void CollectingAnimation::StartAnimation() {
    if (flying) StopCoroutine(flight);
    _animationRunning = true;
    ShowImage(true);
    const unsigned id = ++flightId;
    // Set before StartCoroutine: if the flight ends or is replaced inside that call, `flying` or
    // the id has changed by the time it returns, and the stale handle is dropped.
    flying = true;
    engine::RoutineHandle handle = StartCoroutine(Fly(id));
    if (flying && flightId == id) flight = handle;
}

void CollectingAnimation::StopAnimation() {
    if (flying) StopCoroutine(flight);
    // Makes the stopped flight's number stale, so the check at the end of Fly cannot clear the
    // state of a later one.
    ++flightId;
    flying = false;
    flight = {};
    _animationRunning = false;
    ShowImage(false);
}

engine::Routine CollectingAnimation::Fly(unsigned id) {
    Transform* self = transform();
    if (_AnimationSpeed <= 0) {
        engine::Log::Error("CollectingAnimation on \"" + gameObject()->GetName() +
                           "\": _AnimationSpeed must be positive; the piece arrives at once");
    }
    // Zero works as a switch: the burst is skipped and the flight loop takes a single pass with t
    // = 1.
    const float speedFactor = _AnimationSpeed > 0 ? _AnimationSpeed : 0;

    // Burst: scattered in the screen plane, a fixed displacement per physics step, fading out.
    float t = 0;
    float speed = 1;
    const float u1 = RandomUtils::Range(0.0f, 1.0f);
    const float u2 = RandomUtils::Range(0.0f, 1.0f);
    // Subtracting 0.5 centres the scatter: with factors 3 and 8, x lies within 1.5 and y within 4
    // units either way.
    const Vector3 direction((u1 - 0.5f) * _MoveHorizontalFactor, (u2 - 0.5f) * _MoveUpFactor, 0);
    while (speedFactor > 0 && t < _ExpansionDuration) {
        t += engine::Time::deltaTime() * speedFactor;
        self->SetPosition(self->position() + direction * speed);
        // Decays from 1 to e^-4, about 0.018, as t reaches the duration. A duration of 0 never
        // enters the loop, so the divisor is positive here.
        speed = std::exp(-4 * t / _ExpansionDuration);
        co_await engine::NextFixedStep();
    }

    // The controller passes a delay that grows with the piece's index, so in these modes the
    // pieces leave one after another.
    if (_expansionMode == EXPANSION_MODE::EXPLOSION_STEP_OUT || _expansionMode == EXPANSION_MODE::EXPLOSION_STEP_INOUT)
        co_await engine::WaitSeconds(_emissionDelay);

    // Flight: straight at the receiver wherever it is now, shrinking on the way.
    t = 0;
    const Vector3 start = self->position();
    const Vector3 small = _ScaleDiminutionFactor > 0 ? self->localScale() / _ScaleDiminutionFactor : self->localScale();
    while (t < 1) {
        t = speedFactor > 0 ? t + engine::Time::deltaTime() * speedFactor : 1;
        const float k = std::min(t, 1.0f);
        // The last position seen is kept, so a piece whose receiver vanishes in mid-flight still
        // has a place to land.
        if (Transform* receiver = _itemReceiverTransform.get()) lastReceiverPos = receiver->position();
        self->SetPosition(start + (lastReceiverPos - start) * k);
        const Vector3 current = self->localScale();
        // Blends from the current scale, not the first one, so the shrinking compounds: from 1
        // towards 0.5, k = 0.5 gives 0.75 and k = 1 then gives 0.5.
        self->SetLocalScale(current + (small - current) * k);
        co_await engine::NextFixedStep();
    }

    // Cleared before the delivery, so a StopAnimation reached from the receiver's callback finds
    // no flight to stop.
    if (flightId == id) {
        flying = false;
        flight = {};
    }
    if (_itemReceiver && receiverLife) _itemReceiver->OnItemAdded(1);
    _animationRunning = false;
    ShowImage(false);
}

}  // namespace Runtime
