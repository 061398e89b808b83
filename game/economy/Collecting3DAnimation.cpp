/*
 * Flies one cash piece to its receiver as a coroutine stepped once per physics step, then hands
 * over what it carries and hides it. Initialize must run before StartAnimation, because it records
 * the receiver, the start of the arc and the fallback target that the flight reads. StartAnimation
 * picks one of two routines, and each closes its flight with EndFlight before calling Deliver. A
 * rising flightId tells the current flight from older ones, so a routine that was replaced cannot
 * clear the state of its successor.
 */
#include "game/economy/Collecting3DAnimation.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/CurrencyDataManager.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/persistence/SaveBatch.h"
#include "game/platform/RandomUtils.h"
#include "game/ui/Feedback.h"

ENGINE_REGISTER_COMPONENT(Runtime::Collecting3DAnimation)

namespace Runtime {

using engine::Transform;
using engine::Vector3;
using Modules::Utilities::RandomUtils;

namespace {

// The arc's control point: along the line from p0 to p2 by `percent` of its length (the
// distance times the unit direction), lifted by `lift`.
Vector3 ControlPoint(const Vector3& p0, const Vector3& p2, float percent, float lift) {
    // From (0,0,0) to (10,0,0) with percent 0.5 and lift 8 this gives (5,8,0). The curve only
    // leans towards that point, so the piece peaks at height 4.
    return p0 + (p2 - p0) * percent + Vector3(0, lift, 0);
}

// The scale a flight shrinks to; a factor of zero or less leaves the scale alone.
Vector3 Shrunk(const Vector3& scale, float factor) { return factor > 0 ? scale / factor : scale; }

}  // namespace

void Collecting3DAnimation::Awake() {
    // Scale and position are local but rotation is world space; ResetThis writes them back through
    // the matching setters.
    Transform* t = transform();
    originScale = t->localScale();
    originPos = t->localPosition();
    originRot = t->rotation();
    CacheRenderers();
}

void Collecting3DAnimation::CacheRenderers() {
    renderers.clear();
    if (engine::MeshRenderer* mesh = _Mesh.get()) {
        for (engine::MeshRenderer* r : mesh->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
            renderers.emplace_back(r);
    }
    renderersCached = true;
}

void Collecting3DAnimation::ShowMesh(bool shown) {
    // Filling the cache on demand lets this work even before Awake has run.
    if (!renderersCached) CacheRenderers();
    for (auto& r : renderers)
        if (engine::MeshRenderer* renderer = r.get()) renderer->SetEnabled(shown);
}

bool Collecting3DAnimation::MeshShown() const {
    const engine::MeshRenderer* mesh = _Mesh.get();
    return mesh != nullptr && mesh->enabled();
}

engine::BoxCollider* Collecting3DAnimation::BoxCollider() const {
    if (!boxCollider) boxCollider = GetComponent<engine::BoxCollider>();
    return boxCollider.get();
}

void Collecting3DAnimation::Initialize(Transform* destination, Transform* parent, const Vector3& position,
                                       const Vector3& /*scale*/, EXPANSION3D_MODE mode, float emissionDelay,
                                       Collecting3DEffectController* controller, const Vector3& worldPosition) {
    _itemReceiverTransform = destination;
    _itemReceiver = destination ? destination->gameObject()->GetComponent<IItemReceiver>() : nullptr;
    // The interface pointer cannot tell when its component is destroyed, so the same object is
    // also held as a Ref. A receiver that is no engine::Object leaves this null, and Deliver then
    // skips it.
    receiverLife = _itemReceiver ? dynamic_cast<engine::Object*>(_itemReceiver) : nullptr;
    if (destination) lastReceiverPos = destination->position();
    Transform* self = transform();
    if (!IsInstance) self->SetParent(parent, true);
    self->SetPosition(position);
    ParabolaStartPos = position;
    if (!destination) lastReceiverPos = self->position();  // nowhere to go: the piece stays
    self->SetLocalScale(originScale);
    _expansionMode = mode;
    _emissionDelay = emissionDelay;
    _collectin3DEffectController = controller;
    curWorldPos = worldPosition;
}

void Collecting3DAnimation::StartAnimation() {
    if (flying) StopCoroutine(flight);
    flying = false;
    _animationRunning = true;
    ShowMesh(true);
    // The id and the flag are set before StartCoroutine because the routine may finish inside that
    // call. Setting the flag afterwards would leave a finished flight marked as flying.
    const unsigned id = ++flightId;
    flying = true;
    engine::RoutineHandle handle =
        StartCoroutine(_AnimatinType == AnimationType::PARABOLA ? Parabola(id) : UpAndMoveTo(id));
    // A flight may end before StartCoroutine returns; its handle is then stale.
    if (flying && flightId == id) flight = handle;
}

void Collecting3DAnimation::EndFlight(unsigned id) {
    if (flightId != id) return;
    flying = false;
    flight = {};
}

void Collecting3DAnimation::StopAnimation() {
    if (flying) StopCoroutine(flight);
    // Raising the id makes a late EndFlight from the stopped routine do nothing.
    ++flightId;
    flying = false;
    flight = {};
    ResetThis();
}

Vector3 Collecting3DAnimation::GetCurvePoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    // The three weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25. The clamp keeps the
    // point from running past either end.
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t);
}

void Collecting3DAnimation::ResetThis() {
    _animationRunning = false;
    ShowMesh(false);
    if (::Runtime::IdleTween* idle = _IdleTween.get()) idle->Play();
    Transform* self = transform();
    if (IsInstance) {
        self->SetLocalPosition(originPos);
        self->SetRotation(originRot);
    }
    self->SetLocalScale(originScale);
}

// The receiver's position at this step; where it was last seen once it is gone.
Vector3 Collecting3DAnimation::ReceiverPosition() {
    if (Transform* receiver = _itemReceiverTransform.get()) lastReceiverPos = receiver->position();
    return lastReceiverPos;
}

// A receiver that fails is logged; the piece still comes to rest, so a failing handler never
// leaves it running (which would block every later sale).
void Collecting3DAnimation::Deliver(bool withAmount) {
    try {
        // A placed piece credits the coins itself and never reaches the receiver here. onCredited
        // has to run before Commit to share the batch, and an exception from either call skips the
        // Commit.
        if (withAmount && IsInstance) {
            Feedback::Play(Effects::COIN);
            Modules::Database::SaveBatch batch;
            Data::Manager::CurrencyDataManager::Instance().CoinsChange(delta, false);
            if (onCredited) onCredited();
            batch.Commit();
            return;
        }
        if (!_itemReceiver || !receiverLife) return;
        if (withAmount)
            _itemReceiver->OnItemAdded(1, delta);
        else
            _itemReceiver->OnItemAdded(1);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "Collecting3DAnimation on \"" + gameObject()->GetName() + "\" delivering its amount");
    }
}

engine::Routine Collecting3DAnimation::UpAndMoveTo(unsigned id) {
    if (::Runtime::IdleTween* idle = _IdleTween.get()) idle->Pause();
    Transform* self = transform();
    if (_AnimationSpeed <= 0) {
        engine::Log::Error("Collecting3DAnimation on \"" + gameObject()->GetName() +
                           "\": _AnimationSpeed must be positive; the piece arrives at once");
    }
    // Zero skips the burst and makes the flight loop finish in its first step, where a zero
    // increment would otherwise loop forever.
    const float speedFactor = _AnimationSpeed > 0 ? _AnimationSpeed : 0;

    // Burst: a fixed displacement per physics step, fading out.
    float t = 0;
    float speed = 1;
    const Vector3 direction(0, RandomUtils::Range(0.5f, 1.0f) * _MoveUpFactor, 0);
    while (speedFactor > 0 && t < _ExpansionDuration) {
        t += engine::Time::deltaTime() * speedFactor;
        self->SetPosition(self->position() + direction * speed);
        // Fades from 1 to about 0.14 halfway and 0.02 at the end. A duration of zero never enters
        // the loop, so it is never divided by.
        speed = std::exp(-4 * t / _ExpansionDuration);
        if (_PopScale > 0 && _ExpansionDuration > 0) {
            // Half a sine wave: with _PopScale 0.2 the piece reaches 1.2 times its size at k = 0.5
            // and is back to normal at k = 1.
            const float k = std::clamp(t / _ExpansionDuration, 0.0f, 1.0f);
            self->SetLocalScale(originScale * (1 + _PopScale * std::sin(k * static_cast<float>(M_PI))));
        }
        co_await engine::NextFixedStep();
    }

    if (_expansionMode == EXPANSION3D_MODE::EXPLOSION_STEP_OUT ||
        _expansionMode == EXPANSION3D_MODE::EXPLOSION_STEP_INOUT)
        co_await engine::WaitSeconds(_emissionDelay);

    // Flight: straight at the receiver wherever it is now, shrinking on the way.
    t = 0;
    // Taken after the burst and the wait, so the flight starts from wherever the piece is by then.
    const Vector3 start = self->position();
    const Vector3 small = Shrunk(self->localScale(), _ScaleDiminutionFactor);
    while (t < 1) {
        t = speedFactor > 0 ? t + engine::Time::deltaTime() * speedFactor : 1;
        const float k = std::min(t, 1.0f);
        self->SetPosition(start + (ReceiverPosition() - start) * k);
        // Blending from the current scale shrinks faster than a straight line: from 1 towards 0.5,
        // k of 0.25, 0.5, 0.75 and 1 gives 0.875, 0.69, 0.55 and 0.5.
        const Vector3 current = self->localScale();
        self->SetLocalScale(current + (small - current) * k);
        co_await engine::NextFixedStep();
    }

    // Closed before Deliver runs outside code, so a handler calling StopAnimation does not stop
    // the routine it is running in.
    EndFlight(id);
    Deliver(true);
    ResetThis();
}

engine::Routine Collecting3DAnimation::Parabola(unsigned id) {
    Transform* self = transform();
    if (_ParabolaDuration <= 0) {
        engine::Log::Error("Collecting3DAnimation on \"" + gameObject()->GetName() +
                           "\": _ParabolaDuration must be positive; the piece arrives at once");
    }
    float ticker = 0;
    float t = 0;
    const Vector3 small = Shrunk(self->localScale(), _ScaleDiminutionFactor);
    while (t < 1) {
        ticker += engine::Time::deltaTime();
        t = _ParabolaDuration > 0 ? std::min(ticker / _ParabolaDuration, 1.0f) : 1;
        // The start stays fixed while the end and control point are recomputed each step, so the
        // arc bends after a moving receiver and still ends on it at t = 1.
        const Vector3 p0 = ParabolaStartPos;
        const Vector3 p2 = ReceiverPosition();
        const Vector3 p1 = ControlPoint(p0, p2, _ParabolaHeightPercent, _MoveUpFactor);
        self->SetPosition(GetCurvePoint(p0, p1, p2, t));
        const Vector3 current = self->localScale();
        self->SetLocalScale(current + (small - current) * t);
        co_await engine::NextFixedStep();
    }

    EndFlight(id);
    // Uses the overload without an amount; delta stays on the piece.
    Deliver(false);
    // ResetThis is not called here, as it would also move a placed piece back and play the idle
    // tween.
    _animationRunning = false;
    ShowMesh(false);
    self->SetLocalScale(originScale);
}

}  // namespace Runtime
