// One crew member's movement with the flock; Boid.h states the contract. Sections, in order:
//   set-up     properties, the cursor, pooling (reset and recycle), path and move requests
//   movement   UpdateMovement and Update: arriving, forces, collisions, centering, obstacles
//   following  following the cursor, settle offsets, stop and search, found paths
//   pose       LateUpdate, facing a point, standing on the ground
#include "game/crowd/Boid.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/crowd/SimpleCharacterController.h"
#include "game/platform/RandomUtils.h"

using engine::Vector3;

namespace Runtime {

namespace {
float HorizontalDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

// ---- set-up -------------------------------------------------------------------------------------

Boid* Boid::SetAIProperties(std::shared_ptr<AIProperties> properties) {
    if (properties) currAIProperties = std::move(properties);
    return this;
}

Boid* Boid::SetCursor(SimpleCharacterController* controller) {
    cursor = controller;
    return this;
}

void Boid::OnObjectReset() {
    if (seeker && seekerToken != 0) seeker->RemovePathListener(seekerToken);
    seekerToken = 0;
    seeker = GetComponent<engine::nav::Seeker>();
    sphere = GetComponent<engine::SphereCollider>();
    bodyRadius = 0;
    if (sphere) {
        const Vector3 s = sphere->transform()->lossyScale();
        bodyRadius = sphere->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    }
    if (seeker)
        seekerToken = seeker->AddPathListener([this](const engine::nav::Path& path) { OnPathSearchComplete(path); });
    // A reused member starts afresh, not with the motion of its earlier life.
    Velocity() = NextVelocity() = Vector3::zero();
    NextPosition() = transform()->position();
    SafeArea = false;
    isMoving = false;
    currentPath = {};
    currentWaypoint = 0;
    Jostled = false;
    boidState = BoidState::MovingWithCursor;
    targetSearchState = BoidState::MovingToCursor;
}

void Boid::AttachToFlock(FlockState* state, std::size_t index) {
    if (state == nullptr || index >= state->size()) return;
    DetachFromFlock();
    state->velocity[index] = own.velocity;
    state->nextVelocity[index] = own.nextVelocity;
    state->nextPosition[index] = own.nextPosition;
    flock = state;
    slot = index;
}

void Boid::DetachFromFlock() {
    if (flock == nullptr) return;
    own.velocity = flock->velocity[slot];
    own.nextVelocity = flock->nextVelocity[slot];
    own.nextPosition = flock->nextPosition[slot];
    flock = nullptr;
    slot = 0;
}

void Boid::OnObjectRecycle() {
    if (seeker && seekerToken != 0) seeker->RemovePathListener(seekerToken);
    seekerToken = 0;
}

void Boid::RequestPath(const Vector3& from, const Vector3& to) {
    if (seeker) seeker->StartPath(from, to);
}

void Boid::MoveTo(const Vector3& position) {
    boidState = BoidState::Seeking;
    targetSearchState = BoidState::MovingToCustom;
    RequestPath(transform()->position(), position);
}

void Boid::MoveWithCursor() {
    boidState = BoidState::MovingWithCursor;
    targetSearchState = BoidState::MovingToCursor;
}

// ---- movement -----------------------------------------------------------------------------------

void Boid::UpdateMovement(const Vector3& cursorPosition, const Vector3& /*avgVelocity*/, const Vector3& avgPosition) {
    lastCursorPosition = cursorPosition;
    lastAvgPosition = avgPosition;
    StickToGround();
    const Vector3 position = transform()->position();
    const float d = Vector3::Distance(position, cursorPosition);
    bool request = false;
    if (boidState == BoidState::MovingToCursor) {
        SafeArea = false;
        if (currentPath.waypoints.empty()) return;
        request = Vector3::Distance(cursorPosition, currentPath.waypoints.back()) >=
                  currAIProperties->CursorFollowPathFindingLimit;
    } else if (boidState == BoidState::MovingWithCursor) {
        if (d >= currAIProperties->CursorFollowOuterRadius) {
            SafeArea = false;
            request = true;
        }
    }
    if (!request) return;
    boidState = BoidState::Seeking;
    targetSearchState = BoidState::MovingToCursor;
    RequestPath(position, cursorPosition);
}

void Boid::Update() {
    switch (boidState) {
        case BoidState::MovingToCursor:
            UpdateForces(BoidState::MovingWithCursor);
            break;
        case BoidState::MovingWithCursor:
            UpdateFollowMovement();
            break;
        case BoidState::MovingToCustom:
            UpdateForces(BoidState::MovingWithCustom);
            break;
        case BoidState::Seeking:
        case BoidState::MovingWithCustom:
            break;
    }
}

void Boid::Arrive(BoidState finalState) {
    Velocity() = NextVelocity() = Vector3::zero();
    NextPosition() = transform()->position();
    boidState = finalState;
    isMoving = false;
    OnMoveStop.Invoke();
}

void Boid::UpdateForces(BoidState finalState) {
    // A delivered path always has a waypoint; an empty one counts as already walked.
    if (currentPath.waypoints.empty()) {
        SafeArea = true;
        Arrive(finalState);
        return;
    }
    const Vector3 position = transform()->position();
    Vector3 w = currentPath.waypoints[static_cast<size_t>(currentWaypoint)];
    const float dist = Vector3::Distance(position, w);
    const bool last = currentWaypoint + 1 >= static_cast<int>(currentPath.waypoints.size());
    // Others' bodies already stand on the spot: the member settles beside them.
    const bool crowdedOut = last && Jostled && dist < currAIProperties->CrowdedStopDistance;
    if (dist < currAIProperties->PathFindingStopDistance || crowdedOut) {
        if (currentWaypoint + 1 < static_cast<int>(currentPath.waypoints.size())) {
            ++currentWaypoint;
            w = currentPath.waypoints[static_cast<size_t>(currentWaypoint)];
            SafeArea = false;
        } else {
            SafeArea = true;
            Arrive(finalState);
            return;
        }
    } else if (SafeArea) {
        Arrive(finalState);
        return;
    }
    NextVelocity() = Vector3{w.x - position.x, 0, w.z - position.z}.normalized() * currAIProperties->CursorAtrractionAmt;
    Vector3 risk;
    CheckOtherCollision(risk);
    AddCentering();
}

bool Boid::CheckOtherCollision(Vector3& risk) {
    risk = Vector3::zero();
    const std::span<const Vector3> risks = OtherCollisionRisks();
    if (risks.empty()) return false;
    Vector3 sum = Vector3::zero();
    for (const Vector3& p : risks) sum += p;
    risk = sum / static_cast<float>(risks.size()) - transform()->position();
    risk.y = 0;
    if (risk.sqrMagnitude() < 1e-12f) {
        // Neighbours exactly on top of the member (members spawned on one node) have no mean
        // direction; each member then takes its own, or stacked members would never part.
        const float angle = static_cast<float>(GetInstanceID()) * 2.39996323f;  // golden angle
        risk = {std::cos(angle), 0, std::sin(angle)};
    }
    NextVelocity() += risk.normalized() * currAIProperties->OtherAvoidanceAmt;
    return true;
}

void Boid::AddCentering() {
    Vector3 c = lastAvgPosition - transform()->position();
    if (c.magnitude() < currAIProperties->FlockCenteringLimit) return;
    c.y = 0;
    NextVelocity() += c.normalized() * currAIProperties->FlockCenteringAmt;
}

float Boid::ObstacleProbeRadius(const Vector3& velocity, float dt) const {
    const float step = (velocity * dt).magnitude();
    const float nearRadius = step * std::fabs(currAIProperties->FWRCollisionNear);
    const float farRadius = step * std::fabs(currAIProperties->FWRCollisionFar);
    // Both probes share their centre, so the larger one hits whenever the smaller one does:
    // both hit exactly when the smaller one hits.
    return std::min(nearRadius, farRadius);
}

bool Boid::CheckObstacles(const Vector3& velocity, float dt) const {
    if (!sphere) return false;
    const Vector3 center = sphere->transform()->TransformPoint(sphere->center());
    const float radius = ObstacleProbeRadius(velocity, dt);
    bool hit = false;
    if (KnownObstacle(center, radius, hit)) return hit;
    return engine::Physics::CheckSphere(center, radius, static_cast<int>(currAIProperties->ObstacleLayers));
}

bool Boid::KnownGround(const Vector3& centre, std::uint8_t& hits) const {
    if (!flock || flock->probeFrame != engine::Time::frameCount() || flock->probeProperties != currAIProperties.get() ||
        flock->groundCentre[slot] != centre ||
        engine::Physics::ChangesOn(static_cast<int>(currAIProperties->GroundLayers)) != flock->groundStamp)
        return false;
    hits = flock->groundHits[slot];
    return true;
}

bool Boid::KnownObstacle(const Vector3& centre, float radius, bool& hit) const {
    if (!flock || flock->probeFrame != engine::Time::frameCount() || flock->probeProperties != currAIProperties.get() ||
        flock->obstacleCentre[slot] != centre || flock->obstacleRadius[slot] != radius ||
        engine::Physics::ChangesOn(static_cast<int>(currAIProperties->ObstacleLayers)) != flock->obstacleStamp)
        return false;
    hit = flock->obstacleHit[slot] != 0;
    return true;
}

// ---- following ----------------------------------------------------------------------------------

void Boid::UpdateFollowMovement() {
    const AIProperties& p = *currAIProperties;
    NextVelocity() = cursor ? cursor->Velocity() : Vector3::zero();
    if (CheckObstacles(Velocity(), engine::Time::deltaTime())) {
        StopAndSearch(Vector3::zero());
        return;
    }
    Vector3 risk;
    const bool crowded = CheckOtherCollision(risk);
    AddCentering();
    const float h = HorizontalDistance(transform()->position(), lastCursorPosition);
    SafeArea = h >= p.CursorFollowInnerRadius && !crowded;
    if (h >= p.CursorFollowInnerRadius) {
        if (NextVelocity().magnitude() > p.MinVelocity) {
            if (!isMoving) {
                isMoving = true;
                OnMoveStart.Invoke();
            }
        } else {
            // At or below the minimum a follower counts as stopped, whether or not it was moving.
            NextVelocity() = Vector3::zero();
            if (isMoving) {
                isMoving = false;
                OnMoveStop.Invoke();
            }
        }
        return;
    }
    StopAndSearch(DrawSettleOffset(p, lastCursorPosition));
}

Vector3 Boid::DrawSettleOffset(const AIProperties& p, const Vector3& around) {
    // Each axis in [inner, outer], towards +x and +z. A point at or beyond the outer radius
    // would send the member straight back to the cursor on arrival and round again, and one
    // inside an obstacle snaps to some node far off, so such draws are drawn anew; when the
    // whole quadrant is blocked (the leader stands at a wall) the mirrored quadrants serve.
    const float inner = p.CursorFollowInnerRadius, outer = p.CursorFollowOuterRadius;
    const auto graph = engine::nav::NavWorld::graph();
    auto walkable = [&](const Vector3& o) {
        if (!graph) return true;
        const int node = graph->NodeAt(around.x + o.x, around.z + o.z);
        return node >= 0 && graph->IsWalkable(node);
    };
    static constexpr float kSigns[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    Vector3 first{0, 0, 0};
    for (int q = 0; q < 4; ++q) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const float ox = Modules::Utilities::RandomUtils::Range(inner, outer);
            const float oz = Modules::Utilities::RandomUtils::Range(inner, outer);
            const Vector3 offset{kSigns[q][0] * ox, 0, kSigns[q][1] * oz};
            if (q == 0 && attempt == 0) first = offset;
            if (offset.magnitude() >= outer) continue;
            if (walkable(offset)) return offset;
        }
        if (!graph) break;
    }
    const float len = first.magnitude();
    return len >= outer && len > 0 ? first * (0.99f * outer / len) : first;
}

void Boid::StopAndSearch(const Vector3& offset) {
    isMoving = false;
    Velocity() = NextVelocity() = Vector3::zero();
    OnMoveStop.Invoke();
    boidState = BoidState::Seeking;
    RequestPath(transform()->position(), lastCursorPosition + offset);
}

void Boid::OnPathSearchComplete(const engine::nav::Path& path) {
    // A delivery for a request that a later order replaced is stale.
    if (boidState != BoidState::Seeking) return;
    currentWaypoint = 0;
    if (path.error) {
        engine::Log::Error("Error Path: " + path.errorText);
        return;
    }
    currentPath = path;
    // A fresh path is not yet walked, whatever the member's settling said before.
    SafeArea = false;
    isMoving = true;
    boidState = targetSearchState;
    OnMoveStart.Invoke();
}

// ---- pose ---------------------------------------------------------------------------------------

void Boid::LateUpdate() {
    if (boidState != BoidState::MovingToCursor && boidState != BoidState::MovingWithCursor &&
        boidState != BoidState::MovingToCustom)
        return;
    const float dt = engine::Time::deltaTime();
    Velocity() = Vector3::ClampMagnitude(NextVelocity(), currAIProperties->MaxVelocity);
    engine::Transform* t = transform();
    const Vector3 position = t->position();
    NextPosition() = position + Velocity() * dt;
    RotateTowardsImmediately(position + NextVelocity());
    if (NextPosition() != position) t->SetPosition(NextPosition());
}

void Boid::RotateTowardsImmediately(const Vector3& point) {
    engine::Transform* rot = _RotTransform ? _RotTransform.get() : transform();
    const Vector3 from = rot->position();
    const float dx = point.x - from.x, dz = point.z - from.z;
    if (dx * dx + dz * dz < 1e-12f) return;
    // The look rotation towards the point with only its turn about the vertical axis kept
    // (its y and w), renormalised so the body keeps its scale: a pure turn by the heading.
    const float half = 0.5f * std::atan2(dx, dz);
    const engine::Quaternion q{0, std::sin(half), 0, std::cos(half)};
    // Headings within a tenth of a degree of the current one leave the body as it is, so a
    // member walking straight does not dirty its hierarchy every frame.
    if (rot == facingTransform && std::fabs(engine::Quaternion::Dot(q, facing)) > 0.9999996f) {
        const engine::Quaternion& local = rot->localRotation();
        if (local.x == facingLocal.x && local.y == facingLocal.y && local.z == facingLocal.z &&
            local.w == facingLocal.w)
            return;
    }
    rot->SetRotation(q);
    facing = q;
    facingTransform = rot;
    facingLocal = rot->localRotation();
}

bool Boid::ProbeSphere(Vector3& centre, float& groundRadius) const {
    if (!sphere) return false;
    const engine::Transform* st = sphere->transform();
    centre = st->TransformPoint(sphere->center());
    const float r = sphere->radius();
    groundRadius = std::fabs(st->TransformVector({r, r, r}).x);
    return true;
}

void Boid::StickToGround() {
    Vector3 center;
    float radius = 0;
    if (!ProbeSphere(center, radius)) return;
    const AIProperties& p = *currAIProperties;
    const int mask = static_cast<int>(p.GroundLayers);
    engine::Transform* t = transform();
    std::uint8_t known = 0;
    const bool answered = KnownGround(center, known);
    const bool a = answered ? (known & 1) != 0 : engine::Physics::CheckSphere(center, radius, mask);
    if (a) {
        Vector3 pos = t->position();
        pos.y += p.SlopeStepOffset * 0.5f;
        t->SetPosition(pos);
        return;
    }
    const bool b = answered ? (known & 2) != 0
                            : engine::Physics::CheckSphere(center - Vector3{0, p.SlopeStepOffset, 0}, radius, mask);
    if (b) return;
    engine::RaycastHit hit;
    Vector3 pos = t->position();
    if (engine::Physics::Raycast(pos, -t->up(), hit, engine::Mathf::Infinity, mask)) {
        pos.y = hit.point.y;
        t->SetPosition(pos);
    }
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::Boid)
