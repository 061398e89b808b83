#pragma once
// A flock member. It moves its own transform (no physics body) so that it walks with the
// leader (the cursor), keeps a little distance from its neighbours, drifts towards the flock's
// centre and sticks to the ground, and it falls back to grid path finding whenever it is too
// far from the cursor, too close to it, or blocked.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/nav/Path.h"
#include "game/core/PoolableObject.h"
#include "game/crowd/AIProperties.h"
#include "game/crowd/BoidState.h"
#include "game/crowd/FlockState.h"

namespace engine {
class SphereCollider;
namespace nav {
class Seeker;
}
}  // namespace engine

namespace Runtime {

class SimpleCharacterController;

class Boid : public engine::MonoBehaviour, public Modules::Patterns::PoolableObject {
public:
    template <class V>
    void Reflect(V& v) {
        v("_RotTransform", _RotTransform);
        v("OnMoveStart", OnMoveStart);
        v("OnMoveStop", OnMoveStop);
    }

    // Views on the member's slot of its flock's arrays (FlockState) while it is in a flock's
    // snapshot, on values of its own otherwise: the velocity applied in the last after-update
    // step (clamped), this frame's steering result, and the position computed from them.
    engine::Vector3& Velocity() { return flock ? flock->velocity[slot] : own.velocity; }
    const engine::Vector3& Velocity() const { return flock ? flock->velocity[slot] : own.velocity; }
    engine::Vector3& NextVelocity() { return flock ? flock->nextVelocity[slot] : own.nextVelocity; }
    const engine::Vector3& NextVelocity() const { return flock ? flock->nextVelocity[slot] : own.nextVelocity; }
    engine::Vector3& NextPosition() { return flock ? flock->nextPosition[slot] : own.nextPosition; }
    const engine::Vector3& NextPosition() const { return flock ? flock->nextPosition[slot] : own.nextPosition; }
    // The positions of the neighbours nearer than the avoidance limit, refilled every frame by
    // the flock manager (empty outside a flock's snapshot).
    std::span<const engine::Vector3> OtherCollisionRisks() const {
        return flock ? flock->RisksOf(slot) : std::span<const engine::Vector3>{};
    }
    bool SafeArea = false;
    // Whether the flock's body correction pushed this member aside in the last frame: its spot
    // is taken, so it may stop short of its path's end (AIProperties::CrowdedStopDistance).
    bool Jostled = false;
    engine::Ref<engine::Transform> _RotTransform;
    engine::EventList OnMoveStart;
    engine::EventList OnMoveStop;

    // Called by the flock manager every frame.
    void UpdateMovement(const engine::Vector3& cursorPosition, const engine::Vector3& avgVelocity,
                        const engine::Vector3& avgPosition);
    // Sends the member along a path to the point (a ring slot around an enemy).
    void MoveTo(const engine::Vector3& position);
    // Back to walking with the cursor; the next UpdateMovement decides whether a path is needed.
    void MoveWithCursor();
    void RotateTowardsImmediately(const engine::Vector3& point);

    Boid* SetAIProperties(std::shared_ptr<AIProperties> properties);
    Boid* SetCursor(SimpleCharacterController* controller);

    void OnObjectRecycle() override;
    void OnObjectReset() override;
    virtual void OnPathSearchComplete(const engine::nav::Path& path);
    void Update() override;
    void LateUpdate() override;

    void StickToGround();
    // The sphere the probes test (the body's sphere in world space, with the ground probe's
    // world radius); false without a sphere.
    bool ProbeSphere(engine::Vector3& centre, float& groundRadius) const;
    // The forward obstacle probe's radius for the applied velocity and frame time.
    float ObstacleProbeRadius(const engine::Vector3& velocity, float dt) const;

    // The flock manager's: the member becomes a view on slot `index` of the arrays (its values
    // move there), or takes its values back as its own.
    void AttachToFlock(FlockState* state, std::size_t index);
    void DetachFromFlock();
    // The member's slot in its flock's arrays; -1 outside a flock's snapshot.
    int FlockSlot() const { return flock ? static_cast<int>(slot) : -1; }

    BoidState State() const { return boidState; }
    BoidState TargetSearchState() const { return targetSearchState; }
    bool IsMoving() const { return isMoving; }
    const engine::nav::Path& CurrentPath() const { return currentPath; }
    int CurrentWaypoint() const { return currentWaypoint; }
    const std::shared_ptr<AIProperties>& Properties() const { return currAIProperties; }
    SimpleCharacterController* Cursor() const { return cursor.get(); }
    // The body's sphere, and its world radius as taken on hand-out (members do not rescale).
    engine::SphereCollider* Body() const { return sphere.get(); }
    float BodyRadius() const { return bodyRadius; }

protected:
    void UpdateForces(BoidState finalState);
    void UpdateFollowMovement();
    // Adds the crowding term; true when a neighbour is a risk.
    bool CheckOtherCollision(engine::Vector3& risk);
    void AddCentering();
    // Both forward probes hit an obstacle.
    bool CheckObstacles(const engine::Vector3& velocity, float dt) const;
    // This frame's answers the flock asked for this member's probes at this centre (and
    // obstacle radius); false when there are none.
    bool KnownGround(const engine::Vector3& centre, std::uint8_t& hits) const;
    bool KnownObstacle(const engine::Vector3& centre, float radius, bool& hit) const;
    void StopAndSearch(const engine::Vector3& offset);
    // The random settle point around the cursor for a member that came too close.
    static engine::Vector3 DrawSettleOffset(const AIProperties& p, const engine::Vector3& around);
    void RequestPath(const engine::Vector3& from, const engine::Vector3& to);
    void Arrive(BoidState finalState);

    BoidState boidState = BoidState::MovingWithCursor;
    BoidState targetSearchState = BoidState::MovingToCursor;
    engine::Ref<engine::nav::Seeker> seeker;
    engine::Ref<engine::SphereCollider> sphere;
    float bodyRadius = 0;
    int seekerToken = 0;
    engine::nav::Path currentPath;
    std::shared_ptr<AIProperties> currAIProperties = std::make_shared<AIProperties>();
    int currentWaypoint = 0;
    engine::Ref<SimpleCharacterController> cursor;
    engine::Vector3 lastCursorPosition{0, 0, 0};
    engine::Vector3 lastAvgPosition{0, 0, 0};
    bool isMoving = false;
    // The heading last given to the body, and the body's local rotation right after.
    engine::Quaternion facing{0, 0, 0, 1};
    engine::Quaternion facingLocal{0, 0, 0, 1};
    const engine::Transform* facingTransform = nullptr;

private:
    struct Motion {
        engine::Vector3 velocity{0, 0, 0};
        engine::Vector3 nextVelocity{0, 0, 0};
        engine::Vector3 nextPosition{0, 0, 0};
    };
    Motion own;
    FlockState* flock = nullptr;
    std::size_t slot = 0;
};

}  // namespace Runtime
