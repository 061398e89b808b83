#pragma once
// Scene-wide physics: overlap and ray queries against the enabled colliders of active objects,
// the body step run after FixedUpdate in every fixed step, and trigger events.
//
// Touching rule: a query shape overlaps a collider when the gap between their surfaces is at
// most 1e-6 world units (physics::kContactTolerance). Exact contact counts; a gap of 1e-5 (a
// tenth of the game's smallest move) does not.
//
// Results come in creation order of the colliders. Triggers take part unless queryTriggers
// is false. A ray that starts inside a collider does not hit it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                                bool queryTriggers = true);
    // The same into the caller's buffer (cleared first), which a per-frame caller keeps.
    static void OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out,
                              int layerMask = AllLayers, bool queryTriggers = true);
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 int layerMask = AllLayers, bool queryTriggers = true);
    static void OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                               std::vector<Collider*>& out, int layerMask = AllLayers, bool queryTriggers = true);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                            bool queryTriggers = true);
    // CheckSphere for many spheres of one mask at once, hits[i] for (centres[i], radii[i]): one
    // walk of the world for a crowd's probes instead of one per member. Answers as CheckSphere
    // gives them one by one.
    static void CheckSpheres(std::span<const Vector3> centres, std::span<const float> radii, int layerMask,
                             std::span<std::uint8_t> hits, bool queryTriggers = true);
    // Rises whenever a collider on one of the mask's layers is added, removed, moved, reshaped
    // or changes layer (moved colliders are brought up to date first): answers to queries of
    // these layers still hold while it stays the same.
    static std::uint64_t ChangesOn(int layerMask);
    static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                             int layerMask = DefaultRaycastLayers, bool queryTriggers = true);

    // Nearest hit within maxDistance (Mathf::Infinity for unlimited). A zero direction hits nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        bool queryTriggers = true);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                                              bool queryTriggers = true);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // One body step: velocities, gravity, MovePosition/MoveRotation, push-out from static
    // colliders. The frame loop runs it after FixedUpdate in every fixed step.
    static void Step(float dt);
    // Sends OnTriggerEnter/Stay/Exit for the pairs that began, lasted or ended; the frame loop
    // runs it at the end of every fixed step. A pair needs a Rigidbody on one side.
    static void UpdateTriggers();
    // Brings moved colliders up to date (queries do this themselves).
    static void SyncTransforms();

    static physics::PhysicsWorld& world();
    static int colliderCount();
    // Rises whenever a body is enabled, disabled or destroyed.
    static std::uint64_t bodyChangeCount();
    // Colliders taking part in queries now, in no particular order.
    static const std::vector<Collider*>& activeColliders();

    // Bookkeeping called by colliders and bodies.
    static std::uint64_t NextCreationOrder();
    static void Activate(Collider* c);
    static void Deactivate(Collider* c);
    static void Unregister(Collider* c);
    static void ShapeChanged(Collider* c);
    static void TriggerChanged(Collider* c);
    static void AddBody(Rigidbody* b);
    static void RemoveBody(Rigidbody* b);

private:
    // Gives the world a collider's current shape; names a placement that stops being finite.
    static void UpdateShape(Collider* c);
};

}  // namespace engine
