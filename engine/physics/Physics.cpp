// The physics scene: colliders, bodies, queries and triggers over the world. Sections, in order:
//   state                 the active colliders, bodies and trigger pairs; query helpers, contact delivery
//   colliders and bodies  counters, activation, shapes, bodies, transform sync
//   queries               overlaps, checks and rays
//   step and triggers     the body step, trigger enter, stay and exit
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/assets/Reflection.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics::Shape;
using physics::ToVec3d;
using physics::ToVector3;
using physics::Vec3d;

// ---- state --------------------------------------------------------------------------------------

namespace {

// Two colliders in contact, at least one of them a trigger. `a` is the one created first; `seen`
// is cleared at the start of each trigger update and set again when the overlap is found.
struct TriggerPair {
    Collider* a;
    Collider* b;
    bool seen;
};

// The world outlives Reset: colliders of objects that outlive a session (detached builds, the
// content cache's templates) stay registered; tearing the scenes down empties it of theirs.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    physics::PhysicsWorld world;
    Vector3 gravity{0, -9.81f, 0};
    // Unordered: Deactivate fills a hole with the last element, and each collider's activeIndex_
    // holds its position here.
    std::vector<Collider*> active;  // colliders with a proxy
    // Beside `active`, so that the refresh after a move reads one pointer per collider.
    std::vector<Rigidbody*> bodies;  // enabled bodies, in order of enabling
    std::uint64_t nextOrder = 1;
    bool shapesDirty = true;
    // Keyed by creation orders, not pointers, so walking the map yields the same order from run to
    // run.
    std::map<std::pair<std::uint64_t, std::uint64_t>, TriggerPair> pairs;
    std::vector<int> scratch;
    std::vector<Shape> sphereScratch;  // CheckSpheres' shapes, kept between calls
    // Starts at 1 while a collider's stamp starts at 0, so the first attachedRigidbody call does a
    // real lookup.
    std::uint64_t bodyChanges = 1;
    // UpdateTriggers' lists, kept between steps.
    struct TriggerScratch {
        std::vector<std::pair<Collider*, Collider*>> entered, stayed, exited;
        std::vector<int> found;
        std::vector<Collider*> active;
        // Shared handles that can still be read after their collider is gone; the raw pointer
        // beside each serves only as a lookup key.
        std::vector<std::pair<const Collider*, std::shared_ptr<detail::Handle>>> handles;
    } triggers;

    State() {
        // Layers live in the proxies (refreshed when an object's layer changes).
        world.SetSources(nullptr, [](const void* u) {
            // The world holds untyped pointers; each is the Collider that Activate passed to Add.
            const auto* c = static_cast<const Collider*>(u);
            return !c->IsDestroyed() && !c->gameObject()->IsDestroyed();
        });
    }
};

State& S() { return Context().Get<State>(); }

// A query with NaN or infinity in it finds nothing; the first one is reported.
bool FiniteQuery(std::initializer_list<Vector3> points, std::initializer_list<float> sizes) {
    bool ok = true;
    for (const Vector3& p : points) ok = ok && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    // Sizes are tested for NaN only, because infinity is a legal ray length.
    for (float v : sizes) ok = ok && !std::isnan(v);
    static bool reported = false;
    if (!ok && !reported) {
        reported = true;
        Log::Warning("Physics: a query with a non-finite position, direction or size finds nothing");
    }
    return ok;
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
// Same key whichever collider comes first: orders 7 and 3 give {3, 7} both ways, so a contact
// found from both sides is stored once.
PairKey KeyOf(const Collider* a, const Collider* b) {
    const std::uint64_t x = a->creationOrder(), y = b->creationOrder();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

std::uint32_t Mask(int layerMask) { return static_cast<std::uint32_t>(layerMask); }

Collider* ColliderOf(int proxy) { return static_cast<Collider*>(S().world.user(proxy)); }

void Collect(const Shape& q, int layerMask, bool triggers, std::vector<Collider*>& out) {
    // Pending moves and shape edits must reach the world first, or the query would answer for old
    // positions.
    Physics::SyncTransforms();
    S().world.Overlap(q, Mask(layerMask), triggers, S().scratch);
    out.clear();
    // Proxy ids are turned into colliders before returning, since the next query overwrites the
    // shared scratch list.
    for (int id : S().scratch) out.push_back(ColliderOf(id));
}

std::vector<Collider*> Collect(const Shape& q, int layerMask, bool triggers) {
    std::vector<Collider*> out;
    Collect(q, layerMask, triggers, out);
    return out;
}

// Scales the direction to unit length so that distances along the ray are world units: (0, 0, 5)
// with a maximum distance of 10 reaches 10 units, not 50. A zero or non-finite length gives false.
bool RayDirection(const Vector3& direction, Vec3d& dir) {
    dir = ToVec3d(direction);
    const double len = dir.Length();
    // Written as a negated comparison so that a NaN length fails too.
    if (!(len > 0) || !std::isfinite(len)) return false;
    dir = dir / len;
    return true;
}

// Returns -1 for a length that can hit nothing, which callers test with `len < 0`. Zero stays
// valid and still finds a surface at the origin.
double RayLength(float maxDistance) {
    if (std::isnan(maxDistance) || maxDistance < 0) return -1;
    return std::isinf(maxDistance) ? physics::PhysicsWorld::kInfinity : static_cast<double>(maxDistance);
}

RaycastHit ToHit(const physics::WorldRayHit& h) {
    RaycastHit r;
    r.point = ToVector3(h.point);
    r.normal = ToVector3(h.normal);
    r.distance = static_cast<float>(h.distance);
    r.collider = ColliderOf(h.proxy);
    return r;
}

// Behaviours that hear about a collider's contacts: those on its object and, when the body
// sits on an ancestor, those on the body's object.
void Deliver(Collider* self, Collider* other, void (Behaviour::*hook)(Collider*)) {
    // When the body sits on the collider's own object, that object is listed once, so its
    // behaviours do not hear the same contact twice.
    std::vector<GameObject*> targets{self->gameObject()};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        targets.push_back(rb->gameObject());
    for (GameObject* go : targets) {
        // Gathered before any hook runs, because a hook may add or remove components and so change
        // the list being walked.
        std::vector<Behaviour*> listeners;
        for (auto& c : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled() && !b->IsDestroyed())
                listeners.push_back(b);
        for (Behaviour* b : listeners) {
            // An exception derived from std::exception is logged against its listener, and the
            // remaining listeners still get their call.
            try {
                (b->*hook)(other);
            } catch (const std::exception& e) {
                Log::Exception(e, std::string(b->TypeName()) + " on " + go->GetName());
            }
        }
    }
}

}  // namespace

// ---- colliders and bodies -----------------------------------------------------------------------

Vector3 Physics::gravity() { return S().gravity; }
void Physics::SetGravity(const Vector3& g) { S().gravity = g; }

// Taken by the Collider constructor. The counter lives as long as the process, so an order is not
// handed out twice, which the pair keys depend on.
std::uint64_t Physics::NextCreationOrder() { return S().nextOrder++; }

// Colliders compare this with their stored stamp to decide whether their cached body is still
// current.
std::uint64_t Physics::bodyChangeCount() { return S().bodyChanges; }

physics::PhysicsWorld& Physics::world() { return S().world; }

int Physics::colliderCount() { return static_cast<int>(S().active.size()); }

const std::vector<Collider*>& Physics::activeColliders() { return S().active; }

// Gives a collider its place in the world; a second call does nothing. The proxy starts as a
// zero-radius sphere because UpdateShape needs a valid proxy to write to. Since that placeholder
// is finite, a collider whose real shape is not finite gets reported at once. Watching the
// transform is what lets SyncTransforms notice later moves.
void Physics::Activate(Collider* c) {
    State& s = S();
    if (c->proxy_ >= 0) return;
    c->dirty_ = false;
    c->proxy_ = s.world.Add(physics::Shape::Sphere({}, 0), c->gameObject()->GetLayer(), c->isTrigger(), c->order_, c);
    UpdateShape(c);
    c->activeIndex_ = static_cast<int>(s.active.size());
    s.active.push_back(c);
    c->transform()->Watch(c);
}

// Removes in constant time by moving the last collider into the gap: taking B out of [A, B, C, D]
// leaves [A, D, C], with D's index now 1. Trigger pairs are kept, so the next UpdateTriggers finds
// them unseen and treats them as exits.
void Physics::Deactivate(Collider* c) {
    State& s = S();
    if (c->proxy_ < 0) return;
    s.world.Remove(c->proxy_);
    c->proxy_ = -1;
    const int i = c->activeIndex_;
    Collider* last = s.active.back();
    s.active[i] = last;
    last->activeIndex_ = i;
    s.active.pop_back();
    // The destructor also comes through here by way of Unregister, so the transform is checked for
    // null.
    if (Transform* t = c->transform()) t->Unwatch(c);
    // Cleared last: when `c` is itself the last element, the move above writes its old index back.
    c->activeIndex_ = -1;
}

// Called from the Collider destructor. Besides deactivating, it drops every pair that names the
// collider, so no stored pair points at freed memory. Pairs dropped this way produce no exit call.
void Physics::Unregister(Collider* c) {
    Deactivate(c);
    auto& pairs = S().pairs;
    for (auto it = pairs.begin(); it != pairs.end();)
        it = (it->second.a == c || it->second.b == c) ? pairs.erase(it) : std::next(it);
}

// Needs a collider with a proxy. The old state is read before SetShape so that the warning comes
// only on the change from finite to non-finite, not on every refresh of a collider that stays
// broken.
void Physics::UpdateShape(Collider* c) {
    auto& world = S().world;
    const bool wasFinite = world.finite(c->proxy_);
    world.SetShape(c->proxy_, c->WorldShape());
    if (wasFinite && !world.finite(c->proxy_))
        Log::Warning("Physics: the collider of '" + c->gameObject()->GetName() +
                     "' has a non-finite position, rotation or scale; it takes part in no query until it is finite");
}

// Only raises the global flag; MarkShapeDirty has already marked the collider itself. The shape is
// rebuilt at the next sync, so several setters in a row cost one rebuild.
void Physics::ShapeChanged(Collider*) { S().shapesDirty = true; }

void Physics::TriggerChanged(Collider* c) {
    // Without a proxy there is nothing to update, as Activate passes the current trigger flag when
    // it adds one.
    if (c->proxy_ >= 0) S().world.SetTrigger(c->proxy_, c->isTrigger());
}

void Physics::AddBody(Rigidbody* b) {
    auto& v = S().bodies;
    if (std::find(v.begin(), v.end(), b) == v.end()) v.push_back(b);
    // Counts even when the body was already listed; a spare increase merely makes colliders look
    // up their body again.
    ++S().bodyChanges;
}

void Physics::RemoveBody(Rigidbody* b) {
    auto& v = S().bodies;
    // Keeps the remaining bodies in order, which is the order Step integrates them in.
    v.erase(std::remove(v.begin(), v.end(), b), v.end());
    ++S().bodyChanges;
}

// Brings the world up to date with the scene, in two passes: first colliders whose transform
// changed, then those with an edited shape. With neither pending it returns at once, so queries
// can call it freely.
void Physics::SyncTransforms() {
    State& s = S();
    if (!Transform::AnyWatchedChanged() && !s.shapesDirty) return;
    // Only what moved since the last query.
    Transform::DrainWatchedChanges([&](Transform* t) {
        // Only colliders watch transforms.
        for (Component* watcher : t->watchers())
            if (auto* c = static_cast<Collider*>(watcher); c->proxy_ >= 0) {
                // Cleared here so that a collider that was both moved and resized is not rebuilt
                // again by the second pass.
                c->dirty_ = false;
                UpdateShape(c);
                const int layer = c->gameObject()->GetLayer();
                // Layers are refreshed only in this pass; the pass over dirty shapes below leaves
                // them alone.
                if (s.world.layer(c->proxy_) != layer) s.world.SetLayer(c->proxy_, layer);
            }
    });
    if (s.shapesDirty) {
        for (Collider* c : s.active)
            if (c->dirty_) {
                c->dirty_ = false;
                UpdateShape(c);
            }
        s.shapesDirty = false;
    }
}

// ---- queries ------------------------------------------------------------------------------------

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              bool queryTriggers) {
    if (!FiniteQuery({position}, {radius})) return {};
    // A negative radius counts by its magnitude, so -2 searches the same sphere as 2.
    return Collect(Shape::Sphere(ToVec3d(position), std::abs(radius)), layerMask, queryTriggers);
}

void Physics::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                            bool queryTriggers) {
    if (!FiniteQuery({position}, {radius})) {
        // A refused query still empties the list, so a caller that reuses it does not take the
        // previous results for new ones.
        out.clear();
        return;
    }
    Collect(Shape::Sphere(ToVec3d(position), std::abs(radius)), layerMask, queryTriggers, out);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int layerMask, bool queryTriggers) {
    if (!FiniteQuery({point0, point1}, {radius})) return {};
    return Collect(Shape::Capsule(ToVec3d(point0), ToVec3d(point1), std::abs(radius)), layerMask, queryTriggers);
}

void Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, std::vector<Collider*>& out,
                             int layerMask, bool queryTriggers) {
    if (!FiniteQuery({point0, point1}, {radius})) {
        out.clear();
        return;
    }
    Collect(Shape::Capsule(ToVec3d(point0), ToVec3d(point1), std::abs(radius)), layerMask, queryTriggers, out);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, bool queryTriggers) {
    if (!FiniteQuery({position}, {radius})) return false;
    // Any only answers whether something overlaps, so no collider list is built.
    SyncTransforms();
    return S().world.Any(Shape::Sphere(ToVec3d(position), std::abs(radius)), Mask(layerMask), queryTriggers);
}

// Answers many spheres with one sync and one call to the world. The shortest span sets the count:
// 10 centres, 10 radii and 8 hits test 8 spheres. A refused query still takes up a slot, because
// shape i must line up with hits[i].
void Physics::CheckSpheres(std::span<const Vector3> centres, std::span<const float> radii, int layerMask,
                           std::span<std::uint8_t> hits, bool queryTriggers) {
    std::vector<Shape>& shapes = S().sphereScratch;
    shapes.clear();
    const std::size_t n = std::min({centres.size(), radii.size(), hits.size()});
    for (std::size_t i = 0; i < n; ++i) {
        // A query CheckSphere would refuse gets a shape no test accepts.
        shapes.push_back(FiniteQuery({centres[i]}, {radii[i]})
                             ? Shape::Sphere(ToVec3d(centres[i]), std::abs(radii[i]))
                             : Shape::Sphere(ToVec3d(centres[i]), std::numeric_limits<double>::quiet_NaN()));
    }
    SyncTransforms();
    S().world.AnyEach(shapes, Mask(layerMask), queryTriggers, hits.first(n));
}

std::uint64_t Physics::ChangesOn(int layerMask) {
    // Moves still waiting must be applied before the count is read, or they would be missed until
    // some later query.
    SyncTransforms();
    return S().world.ChangesOn(Mask(layerMask));
}

bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask, bool queryTriggers) {
    if (!FiniteQuery({start, end}, {radius})) return false;
    SyncTransforms();
    return S().world.Any(Shape::Capsule(ToVec3d(start), ToVec3d(end), std::abs(radius)), Mask(layerMask),
                         queryTriggers);
}

// `hit` is written only when the ray finds something; on false it keeps what the caller had in it.
// A zero direction or a negative length returns false without a warning.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, bool queryTriggers) {
    if (!FiniteQuery({origin, direction}, {maxDistance})) return false;
    Vec3d dir;
    const double len = RayLength(maxDistance);
    if (!RayDirection(direction, dir) || len < 0) return false;
    SyncTransforms();
    physics::WorldRayHit h;
    if (!S().world.Raycast(ToVec3d(origin), dir, len, Mask(layerMask), queryTriggers, h)) return false;
    hit = ToHit(h);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      bool queryTriggers) {
    RaycastHit unused;
    return Raycast(origin, direction, unused, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    if (!FiniteQuery({origin, direction}, {maxDistance})) return out;
    Vec3d dir;
    const double len = RayLength(maxDistance);
    if (!RayDirection(direction, dir) || len < 0) return out;
    SyncTransforms();
    std::vector<physics::WorldRayHit> hits;
    // The world's hits are converted one by one, so the result keeps the order the world gave
    // them.
    S().world.RaycastAll(ToVec3d(origin), dir, len, Mask(layerMask), queryTriggers, hits);
    for (const auto& h : hits) out.push_back(ToHit(h));
    return out;
}

// ---- step and triggers --------------------------------------------------------------------------

void Physics::Step(float dt) {
    const std::vector<Rigidbody*> bodies = S().bodies;  // a body may go away during the step
    for (Rigidbody* b : bodies) {
        auto& live = S().bodies;
        // Looks the pointer up in the live list before touching the body, since an earlier
        // Integrate may have removed it. A body enabled during this step is not in the copy and
        // waits for the next one.
        if (std::find(live.begin(), live.end(), b) == live.end() || b->IsDestroyed()) continue;
        b->Integrate(dt);
    }
}

// Finds trigger contacts by mark and sweep. Known pairs are unmarked, the overlaps of colliders
// with a body mark them again or add new ones, and pairs left unmarked have ended. Hooks run only
// after all three lists are complete. They must not call this method again, because it would clear
// the lists being walked; queries are fine, as they use other scratch lists.
void Physics::UpdateTriggers() {
    State& s = S();
    SyncTransforms();
    for (auto& [key, p] : s.pairs) p.seen = false;
    // Scratch kept between steps: a steady world checks its triggers without allocating.
    auto& entered = s.triggers.entered;
    auto& stayed = s.triggers.stayed;
    auto& exited = s.triggers.exited;
    auto& found = s.triggers.found;
    auto& active = s.triggers.active;
    auto& handles = s.triggers.handles;
    entered.clear();
    stayed.clear();
    exited.clear();
    handles.clear();
    // Only colliders that move with a body start pairs; two static colliders never meet.
    active = s.active;
    for (Collider* c : active) {
        if (!c->attachedRigidbody()) continue;
        // Searches all 32 layers, triggers included; the tests below decide what counts.
        s.world.Overlap(c->WorldShape(), ~0u, true, found);
        for (int id : found) {
            Collider* o = ColliderOf(id);
            // Skips the collider itself, and pairs in which neither side is a trigger.
            if (o == c || (!c->isTrigger() && !o->isTrigger())) continue;
            // Colliders of one body move together and do not trigger each other. A static collider
            // has no body, so it differs from `c` and passes.
            if (o->attachedRigidbody() == c->attachedRigidbody()) continue;
            const PairKey key = KeyOf(c, o);
            auto it = s.pairs.find(key);
            if (it != s.pairs.end()) {
                // Also reached when both colliders have bodies and the second one finds a pair
                // that the first has just added.
                it->second.seen = true;
                continue;
            }
            // Puts the older collider first, which fixes who is told first and lets the sweep
            // below compare pairs directly.
            Collider* a = c->creationOrder() < o->creationOrder() ? c : o;
            Collider* b = a == c ? o : c;
            s.pairs.emplace(key, TriggerPair{a, b, true});
            entered.push_back({a, b});
        }
    }
    for (auto it = s.pairs.begin(); it != s.pairs.end();) {
        if (!it->second.seen) {
            exited.push_back({it->second.a, it->second.b});
            it = s.pairs.erase(it);
        } else {
            // A pair added in this update is left out of `stayed`, so it gets its enter call now
            // and its first stay call in the next update.
            if (std::find(entered.begin(), entered.end(), std::make_pair(it->second.a, it->second.b)) == entered.end())
                stayed.push_back({it->second.a, it->second.b});
            ++it;
        }
    }
    // A listener may destroy either side, so each delivery checks both are still there.
    auto keep = [&](Collider* c) {
        for (const auto& h : handles)
            if (h.first == c) return;
        handles.emplace_back(c, c->handle());
    };
    // Handles are taken before the first hook runs, while every listed collider still exists;
    // Unregister has already removed the pairs of those that do not.
    for (auto* list : {&exited, &entered, &stayed})
        for (auto [a, b] : *list) {
            keep(a);
            keep(b);
        }
    // Compares the pointer without following it, as the collider may have been freed.
    auto held = [&](const Collider* c) -> bool {
        for (const auto& h : handles)
            if (h.first == c) return h.second->target != nullptr;
        return false;
    };
    // `held` has to come first: IsDestroyed reads the collider, which is possible only while its
    // handle still has a target.
    auto alive = [&](Collider* a, Collider* b) { return held(a) && held(b) && !a->IsDestroyed() && !b->IsDestroyed(); };
    // Exits go out before enters, so an object that passes from one zone straight into another
    // hears that it left before it hears that it arrived.
    for (auto [a, b] : exited) {
        if (!alive(a, b)) continue;
        Deliver(a, b, &Behaviour::OnTriggerExit);
        // Checked again because the first side's hooks may have destroyed either collider.
        if (alive(a, b)) Deliver(b, a, &Behaviour::OnTriggerExit);
    }
    for (auto [a, b] : entered) {
        if (!s.pairs.count(KeyOf(a, b)) || !alive(a, b)) continue;
        Deliver(a, b, &Behaviour::OnTriggerEnter);
        if (alive(a, b)) Deliver(b, a, &Behaviour::OnTriggerEnter);
    }
    // Stay calls come last, after the exits and enters of this update have been handled.
    for (auto [a, b] : stayed) {
        if (!s.pairs.count(KeyOf(a, b)) || !alive(a, b)) continue;
        Deliver(a, b, &Behaviour::OnTriggerStay);
        if (alive(a, b)) Deliver(b, a, &Behaviour::OnTriggerStay);
    }
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
// Null has two meanings here: the hit has no collider, or its collider is static and has no body
// on its object or an ancestor.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace engine
