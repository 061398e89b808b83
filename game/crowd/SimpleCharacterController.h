#pragma once
// Moves a character from joystick input relative to the camera, turns it towards its movement
// at a limited rate, keeps it on the ground, slides past obstacles that block one side and puts
// it back on its last free position after it has stayed stuck for `_MaxCollisionFrame` steps.
// It drives either a physics body or plain transforms.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

#include "game/crowd/IJoystick.h"

namespace Runtime {

enum class ControlType {
    PhysicsBody = 0,  // sets the velocity and rotation of `_PlayerBody`; the physics step moves it
    Transform = 1,    // writes positions and rotations of transforms directly
};

class SimpleCharacterController : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_ControlType", _ControlType);
        v("_PlayerBody", _PlayerBody);
        v("_RotTransform", _RotTransform);
        v("_PosTransform", _PosTransform);
        v("_ObstacleLayers", _ObstacleLayers);
        v("_GroundLayers", _GroundLayers);
        v("_NoCollider", _NoCollider);
        v("_JoyStick", _JoyStick);
        v("_MoveSpeed", _MoveSpeed);
        v("_RotationSpeed", _RotationSpeed);
        v("_SlopeStepOffset", _SlopeStepOffset);
        v("_CollisionCheckRangeFar", _CollisionCheckRangeFar);
        v("_CollisionCheckRangeNear", _CollisionCheckRangeNear);
        v("_ForwardCollisionCheckAngle", _ForwardCollisionCheckAngle);
        v("_MaxCollisionFrame", _MaxCollisionFrame);
        v("_ObstacleSkin", _ObstacleSkin);
        v("OnMoveStart", OnMoveStart);
        v("OnMoveStop", OnMoveStop);
    }

    ControlType _ControlType = ControlType::PhysicsBody;
    engine::Ref<engine::Rigidbody> _PlayerBody;
    engine::Ref<engine::Transform> _RotTransform;
    engine::Ref<engine::Transform> _PosTransform;
    int _ObstacleLayers = 0;
    int _GroundLayers = 0;
    bool _NoCollider = false;
    // Any component that implements IJoystick.
    engine::Ref<engine::Component> _JoyStick;
    float _MoveSpeed = 5;
    float _RotationSpeed = 360;
    float _SlopeStepOffset = 0.0001f;
    float _CollisionCheckRangeFar = 2;
    float _CollisionCheckRangeNear = 0.05f;
    float _ForwardCollisionCheckAngle = 120;
    int _MaxCollisionFrame = 30;
    // Added to the capsule's radius for the obstacle probes: a body drawn wider than its
    // capsule stops this far before a wall instead of reaching into it.
    float _ObstacleSkin = 0;

    engine::EventList OnMoveStart;
    engine::EventList OnMoveStop;

    const engine::Vector3& Velocity() const { return velocity; }
    float MoveSpeed() const { return _MoveSpeed; }
    void SetMoveSpeed(float value) { _MoveSpeed = value; }
    void SetJoyStick(engine::Component* joystick) { _JoyStick = joystick; }

    // The capsule of the character in world space: segment p0 -> p1 and its radius.
    struct CapsuleGeometry {
        engine::Vector3 p0, p1;
        float radius = 0;
    };
    CapsuleGeometry GetCapsuleGeometry() const;

    struct ObstacleHits {
        bool front = false, sideA = false, sideB = false;
    };
    struct GroundHits {
        bool overlapping = false, resting = false;
    };

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Zero while the input is held back (InputHeld).
    engine::Vector3 GetMovementDirection() const;
    // True while something else has the player's attention (a window over the play area), so the
    // joystick and the keys do not move the character.
    virtual bool InputHeld() const { return false; }
    void UpdateMovement(const engine::Vector3& direction, float dt);
    void StickToGround();
    GroundHits CheckGroundColliders() const;
    ObstacleHits CheckObstacles(const engine::Vector3& velocity, float dt) const;
    void RotateTowards(const engine::Vector3& direction, float dt);
    void MovePositionY(float y);

    // The object whose position moves: the body's (mode 0) or the position transform (mode 1).
    engine::Vector3 MovedPosition() const;
    int collisionFrameCount() const { return collisionFrame; }
    const engine::Vector3& LastSafePosition() const { return lastSafePosition; }

protected:
    engine::Transform* PositionTransform() const;
    engine::Transform* RotationTransform() const;
    engine::Transform* BodyTransform() const;
    void SetMovedPosition(const engine::Vector3& position);

    engine::Vector3 velocity{0, 0, 0};
    engine::Ref<engine::Transform> cameraTransform;
    engine::Vector3 lastSafePosition{0, 0, 0};
    int collisionFrame = 0;
    engine::Ref<engine::CapsuleCollider> collider;
};

}  // namespace Runtime
