/*
 * Each fixed step turns the input into a velocity, settles the character's height and then probes
 * for obstacles to choose between a free move, a slide and waiting in place. The velocity kept
 * from the step before decides the start and stop events, and the last free position together with
 * a count of blocked steps decides when the character is put back. Awake and Start fetch the
 * collider and camera that the steps rely on. Every read or write of the position depends on the
 * control type, which selects either the physics body or the position transform.
 */
#include "game/crowd/SimpleCharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/crowd/IJoystick.h"

using engine::Quaternion;
using engine::Vector3;

namespace Runtime {

namespace {
Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

// Gives null when there is no reference or no widget on its object, which makes
// GetMovementDirection read the input axes instead.
const IJoystick* AsJoystick(engine::Component* c) {
    if (c == nullptr) return nullptr;
    if (auto* j = dynamic_cast<const IJoystick*>(c)) return j;
    // A reference to the widget's object (its first component) still finds the widget.
    return c->gameObject() ? c->gameObject()->GetComponent<IJoystick>() : nullptr;
}
}  // namespace

// A collider switched off here is still referenced, so GetCapsuleGeometry goes on taking the probe
// shape from it.
void SimpleCharacterController::Awake() {
    collider = GetComponent<engine::CapsuleCollider>();
    if (collider && !_NoCollider) collider->SetEnabled(true);
    if (collider && _NoCollider) collider->SetEnabled(false);
}

void SimpleCharacterController::Start() {
    if (engine::Camera* cam = engine::Camera::main()) cameraTransform = cam->transform();
    // Gives the stuck recovery a real place to return to if the character is blocked before its
    // first free step.
    lastSafePosition = MovedPosition();
}

void SimpleCharacterController::FixedUpdate() {
    UpdateMovement(GetMovementDirection(), engine::Time::fixedDeltaTime());
}

// An unset reference falls back to the component's own transform, so a character made of a single
// object needs none of them assigned.
engine::Transform* SimpleCharacterController::PositionTransform() const {
    return _PosTransform ? _PosTransform.get() : transform();
}
engine::Transform* SimpleCharacterController::RotationTransform() const {
    return _RotTransform ? _RotTransform.get() : transform();
}
engine::Transform* SimpleCharacterController::BodyTransform() const {
    return _PlayerBody ? _PlayerBody->transform() : transform();
}

Vector3 SimpleCharacterController::MovedPosition() const {
    if (_ControlType == ControlType::PhysicsBody)
        return _PlayerBody ? _PlayerBody->position() : transform()->position();
    return PositionTransform()->position();
}

void SimpleCharacterController::SetMovedPosition(const Vector3& position) {
    if (_ControlType == ControlType::PhysicsBody) {
        if (_PlayerBody) _PlayerBody->MovePosition(position);
        return;
    }
    PositionTransform()->SetPosition(position);
}

Vector3 SimpleCharacterController::GetMovementDirection() const {
    if (InputHeld()) return Vector3::zero();
    float h, v;
    if (const IJoystick* joystick = AsJoystick(_JoyStick.get())) {
        h = joystick->Horizontal();
        v = joystick->Vertical();
    } else {
        h = engine::Input::GetAxis("Horizontal");
        v = engine::Input::GetAxis("Vertical");
    }
    const Vector3 up = transform()->up();
    // Without a camera the world's forward stands in for its view.
    Vector3 f = Vector3::forward();
    if (cameraTransform) {
        // Flattening and then normalizing keeps the camera's pitch from slowing the walk.
        f = Vector3::ProjectOnPlane(cameraTransform->forward(), up);
        // A camera looking straight down steers by its own up instead.
        if (f.sqrMagnitude() < 1e-12f) f = Vector3::ProjectOnPlane(cameraTransform->up(), up);
    }
    f = f.normalized();
    const Vector3 r = Vector3::Cross(up, f);
    return f * v + r * h;
}

// The order matters: the events compare the old velocity with the new one, and the height is
// settled before the obstacle probes. The events follow the requested movement, so OnMoveStart
// fires even when a wall then blocks the step.
void SimpleCharacterController::UpdateMovement(const Vector3& direction, float dt) {
    const Vector3 old = Horizontal(velocity);
    velocity = direction * _MoveSpeed;
    const Vector3 now = Horizontal(velocity);
    if (old.magnitude() > 0 && now.magnitude() == 0) OnMoveStop.Invoke();
    if (old.magnitude() == 0 && now.magnitude() > 0) OnMoveStart.Invoke();

    StickToGround();

    const ObstacleHits hits = CheckObstacles(velocity, dt);
    const bool physicsMode = _ControlType == ControlType::PhysicsBody;
    // The body falls under its own gravity; the controller only steers it horizontally.
    auto setBodyVelocity = [this](const Vector3& v) {
        if (!_PlayerBody) return;
        Vector3 applied = v;
        // SetVelocity replaces the whole vector; without the body's own y, every step would cancel
        // the fall built up so far.
        if (_PlayerBody->useGravity()) applied.y = _PlayerBody->velocity().y;
        _PlayerBody->SetVelocity(applied);
    };

    if (!hits.front) {
        RotateTowards(velocity, dt);
        collisionFrame = 0;
        if (physicsMode) {
            setBodyVelocity(velocity);
        } else {
            // In world space: the position transform may turn with the character.
            engine::Transform* pos = PositionTransform();
            pos->SetPosition(pos->position() + velocity * dt);
        }
        // With transforms this is the place just reached; with a body it is the place before the
        // physics step carries out the new velocity.
        lastSafePosition = MovedPosition();
        return;
    }

    // Exactly one blocked side leaves a way out. With both or neither blocked there is no side to
    // prefer, and the step counts as stuck.
    if (hits.sideA != hits.sideB) {
        // Slide away from the blocked side by half the probe spread.
        const float half = _ForwardCollisionCheckAngle * 0.5f;
        // Side A is the probe turned by plus half, so a hit there turns the velocity by minus
        // half: with a spread of 120, by -60 degrees at unchanged speed.
        const float turn = hits.sideA ? -half : half;
        velocity = Quaternion::AngleAxis(turn, transform()->up()) * velocity;
        if (physicsMode) {
            setBodyVelocity(velocity);
        } else {
            RotateTowards(velocity, dt);
            engine::Transform* pos = PositionTransform();
            pos->SetPosition(pos->position() + velocity * dt);
        }
        return;
    }

    // A free step clears the count, a slide leaves it as it is. At the default of 30, the
    // thirtieth blocked step puts the character back and counting starts again.
    if (++collisionFrame >= _MaxCollisionFrame) {
        collisionFrame = 0;
        SetMovedPosition(lastSafePosition);
    }
}

// Without a collider the capsule shrinks to a point of radius 0 at the transform.
SimpleCharacterController::CapsuleGeometry SimpleCharacterController::GetCapsuleGeometry() const {
    CapsuleGeometry g;
    engine::CapsuleCollider* c = collider.get();
    if (c == nullptr) {
        g.p0 = g.p1 = transform()->position();
        return g;
    }
    const int axis = std::clamp(c->direction(), 0, 2);
    Vector3 a{0, 0, 0};
    a[axis] = 1;
    // The segment joins the centres of the two end caps. Height 2 and radius 0.5 give 0.5 to each
    // side of the centre; a height below twice the radius gives 0, a sphere.
    const float half = std::max(c->height() * 0.5f - c->radius(), 0.0f);
    const engine::Transform* t = c->transform();
    g.p0 = t->TransformPoint(c->center() - a * half);
    g.p1 = t->TransformPoint(c->center() + a * half);
    const Vector3 r = t->TransformVector({c->radius(), c->radius(), c->radius()});
    float worldRadius = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) worldRadius = std::max(worldRadius, std::fabs(r[i]));
    g.radius = worldRadius;
    return g;
}

// Probe distances scale with the step's travel. At speed 5 and a step of 0.02 s the travel is 0.1,
// so the default ranges probe 0.005 and 0.2 ahead. With zero velocity all probes test the capsule
// where it stands.
SimpleCharacterController::ObstacleHits SimpleCharacterController::CheckObstacles(const Vector3& v, float dt) const {
    ObstacleHits hits;
    const CapsuleGeometry g = GetCapsuleGeometry();
    const Vector3 near = v * dt * _CollisionCheckRangeNear;
    const Vector3 far = v * dt * _CollisionCheckRangeFar;
    const float radius = g.radius + std::max(_ObstacleSkin, 0.0f);
    const bool nearHit = engine::Physics::CheckCapsule(g.p0 + near, g.p1 + near, radius, _ObstacleLayers);
    const bool farHit = engine::Physics::CheckCapsule(g.p0 + far, g.p1 + far, radius, _ObstacleLayers);
    // Both must hit: an obstacle that only the far probe reaches does not stop the character yet.
    hits.front = nearHit && farHit;
    if (!hits.front) return hits;
    // Side probes: the far probe turned about p0 by plus and minus half the spread.
    const float half = _ForwardCollisionCheckAngle * 0.5f;
    const Vector3 up = transform()->up();
    const Vector3 axis = g.p1 - g.p0;
    // Only the offset is turned; adding the unchanged axis keeps the capsule's own tilt.
    const Vector3 a = g.p0 + Quaternion::AngleAxis(half, up) * far;
    const Vector3 b = g.p0 + Quaternion::AngleAxis(-half, up) * far;
    hits.sideA = engine::Physics::CheckCapsule(a, a + axis, radius, _ObstacleLayers);
    hits.sideB = engine::Physics::CheckCapsule(b, b + axis, radius, _ObstacleLayers);
    return hits;
}

// The bare radius is used here, without `_ObstacleSkin`, so widening the wall distance does not
// change the footing.
SimpleCharacterController::GroundHits SimpleCharacterController::CheckGroundColliders() const {
    const CapsuleGeometry g = GetCapsuleGeometry();
    GroundHits hits;
    hits.overlapping = engine::Physics::CheckCapsule(g.p0, g.p1, g.radius, _GroundLayers);
    // Lowering just p0 stretches the capsule down by the step offset, which finds ground that is
    // touched or nearly touched without being entered.
    const Vector3 lowered = g.p0 - Vector3{0, _SlopeStepOffset, 0};
    hits.resting = engine::Physics::CheckCapsule(lowered, g.p1, g.radius, _GroundLayers);
    return hits;
}

// Sunk in, the character rises by half the step offset per step, which is less than the reach of
// the resting probe, so it can come to rest instead of bouncing. Hovering, it drops straight to
// the ground hit below, or keeps its height if the ray finds none. A body with gravity is left to
// the physics.
void SimpleCharacterController::StickToGround() {
    if (_ControlType == ControlType::PhysicsBody && _PlayerBody && _PlayerBody->useGravity()) return;
    const GroundHits hits = CheckGroundColliders();
    const Vector3 pos = MovedPosition();
    if (hits.overlapping) {
        MovePositionY(pos.y + _SlopeStepOffset * 0.5f);
        return;
    }
    if (hits.resting) return;
    const engine::Transform* moved = _ControlType == ControlType::PhysicsBody ? BodyTransform() : PositionTransform();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(pos, -moved->up(), hit, engine::Mathf::Infinity, _GroundLayers))
        MovePositionY(hit.point.y);
}

void SimpleCharacterController::MovePositionY(float y) {
    if (_ControlType == ControlType::PhysicsBody) {
        if (!_PlayerBody) return;
        Vector3 p = _PlayerBody->position();
        if (_PlayerBody->isKinematic()) {
            _PlayerBody->MovePosition({p.x, y, p.z});
        } else {
            // A queued move would replace the body's own motion for the step and halve its
            // walking speed; the height is set in place and the body moves on from there.
            _PlayerBody->transform()->SetPosition({p.x, y, p.z});
        }
        return;
    }
    engine::Transform* pos = PositionTransform();
    Vector3 p = pos->position();
    pos->SetPosition({p.x, y, p.z});
}

void SimpleCharacterController::RotateTowards(const Vector3& direction, float dt) {
    const Vector3 up = transform()->up();
    const Vector3 flat = Vector3::ProjectOnPlane(direction, up);
    // Standing still gives no direction to look in, so the character keeps its facing.
    if (flat.sqrMagnitude() < 0.000001f) return;
    // Degrees allowed in this step: 360 per second over 0.02 s is 7.2, so a half turn takes 25
    // steps.
    const float step = _RotationSpeed * dt;
    if (_ControlType == ControlType::Transform) {
        engine::Transform* rot = RotationTransform();
        const Quaternion target = Quaternion::LookRotation(flat, rot->up());
        rot->SetRotation(Quaternion::RotateTowards(rot->rotation(), target, step));
        return;
    }
    if (!_PlayerBody) return;
    engine::Transform* body = BodyTransform();
    const Quaternion target = Quaternion::LookRotation(flat, body->up());
    _PlayerBody->MoveRotation(Quaternion::RotateTowards(body->rotation(), target, step));
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::SimpleCharacterController)
