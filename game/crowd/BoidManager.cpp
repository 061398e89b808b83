// The flock: members, births, neighbours and averages, and bodies kept apart. Sections, in order:
//   members       adding, removing and relocating members, their anchors
//   births        where a newcomer is placed
//   the flock     the snapshot, averages, the neighbour grid, neighbours of a member
//   frames        Update, enabling, the step after every update
//   bodies apart  the worst overlap and the separation pass
#include "game/crowd/BoidManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/BirthEffectPool.h"
#include "game/crowd/IHomieWeaponEquipper.h"
#include "game/crowd/SimpleCharacterController.h"

using engine::Vector3;

namespace Runtime {

// ---- members ------------------------------------------------------------------------------------

Boid* BoidManager::AddBoid() {
    engine::GameObject* go = GetOne();
    if (go == nullptr) return nullptr;
    Boid* boid = go->GetComponent<Boid>();
    if (boid == nullptr) {
        engine::Log::Error("BoidManager template \"" + go->GetName() + "\" has no Boid");
        ReturnOne(go);
        return nullptr;
    }
    boids.emplace_back(go->GetInstanceID(), boid);
    boid->SetAIProperties(_AIProperties)->SetCursor(GetComponent<SimpleCharacterController>());

    if (_BirthPoints.empty())
        engine::Log::Warning("BoidManager on \"" + gameObject()->GetName() +
                             "\" has no birth points; members spawn at its own position");
    PrepareBirths(boid);
    PlaceAround(boid, AnchorFor(boids.size()));

    if (_BirthEffect) {
        BirthEffectPool* pool = _BirthEffect.get();
        if (engine::GameObject* fx = pool->GetOne()) {
            if (auto* effect = fx->GetComponent<BirthEffect>())
                effect->PlayAtPosition(go->transform()->position() + transform()->up() * 0.025f);
            engine::Ref<engine::GameObject> fxRef = fx;
            engine::Ref<BirthEffectPool> poolRef = pool;
            Invoke(
                [fxRef, poolRef] {
                    if (fxRef && poolRef) poolRef->ReturnOne(fxRef.get());
                },
                2.0f);
        }
    }
    isDataDirty = true;
    return boid;
}

void BoidManager::AddBoidsUntil(int keepNum) {
    while (static_cast<int>(boids.size()) < keepNum) {
        if (AddBoid() == nullptr) break;  // nothing to build from: stop rather than spin
    }
    if (!boids.empty()) {
        std::vector<engine::Ref<Boid>> members;
        members.reserve(boids.size());
        for (auto& [id, boid] : boids) members.push_back(boid);
        ComputeAverages(members);
    }
}

void BoidManager::RemoveBoid(int instanceID) {
    for (auto it = boids.begin(); it != boids.end(); ++it) {
        if (it->first != instanceID) continue;
        engine::Ref<Boid> boid = it->second;
        boids.erase(it);
        if (boid) ReturnOne(boid->gameObject());
        isDataDirty = true;
        return;
    }
}

void BoidManager::RelocateBoids() {
    if (_BirthPoints.empty()) return;
    // Everybody moves: nobody's old place counts.
    placement.Clear();
    placementFrame = engine::Time::frameCount();
    for (size_t i = 0; i < boidsList.size(); ++i) {
        Boid* boid = boidsList[i].get();
        engine::Transform* point = _BirthPoints[i % _BirthPoints.size()].get();
        if (boid == nullptr || point == nullptr) continue;
        PlaceAround(boid, point->position());
    }
}

Vector3 BoidManager::AnchorFor(size_t n) const {
    if (_BirthPoints.empty()) return transform()->position();
    engine::Transform* point = _BirthPoints[n % _BirthPoints.size()].get();
    return point ? point->position() : transform()->position();
}

// ---- births -------------------------------------------------------------------------------------

namespace {
// The world radius of the member's body (its sphere), 0 without one.
float BodyRadius(const Boid* boid) {
    const auto* sphere = boid->GetComponent<engine::SphereCollider>();
    if (sphere == nullptr) return 0;
    const Vector3 s = sphere->transform()->lossyScale();
    return sphere->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

void BoidManager::PrepareBirths(const Boid* newcomer) {
    // Members move between frames; within one, the births so far are recorded as they happen.
    if (placementFrame == engine::Time::frameCount()) return;
    placement.Clear();
    placementFrame = engine::Time::frameCount();
    for (auto& [id, ref] : boids) {
        const Boid* other = ref.get();
        if (other == nullptr || other == newcomer) continue;
        placement.Occupy(other->transform()->position(), BodyRadius(other));
    }
}

void BoidManager::PlaceAround(Boid* boid, const Vector3& anchor) {
    const float y = transform()->position().y;
    const int crowdedBefore = placement.crowdedBirths();
    Vector3 node;
    if (!placement.Place(anchor, BodyRadius(boid), node)) node = AIManager::Instance()->GetWalkableNode(anchor);
    boid->transform()->SetPosition({node.x, y, node.z});
    if (crowdedBefore == 0 && placement.crowdedBirths() > 0)
        engine::Log::Warning("BoidManager on \"" + gameObject()->GetName() +
                             "\": the level graph has no free node left; members are born inside each other");
}

// ---- the flock ----------------------------------------------------------------------------------

void BoidManager::Start() {
    for (int i = 0; i < _BoidsNum; ++i) {
        if (AddBoid() == nullptr) break;
    }
    RebuildSnapshot();
    if (!boidsList.empty()) ComputeAverages(boidsList);
    if (auto* leader = GetComponent<IHomieWeaponEquipper>()) leader->EquipHomieWeapons();
}

void BoidManager::RebuildSnapshot() {
    // Every member of the old snapshot takes its values back, then the new snapshot's members
    // move theirs into the arrays in the new order: births, deaths and reused members all end
    // up in one slot each, the gaps closed.
    for (const auto& ref : boidsList)
        if (Boid* boid = ref.get()) boid->DetachFromFlock();
    boidsList.clear();
    boidsList.reserve(boids.size());
    for (auto& [id, boid] : boids) boidsList.push_back(boid);
    state.Resize(boidsList.size());
    for (std::size_t i = 0; i < boidsList.size(); ++i) {
        state.riskBegin[i] = state.riskCount[i] = 0;
        if (Boid* boid = boidsList[i].get()) boid->AttachToFlock(&state, i);
    }
    isDataDirty = false;
}

BoidManager::~BoidManager() {
    // Members outlive the arrays they view only by taking their values back.
    for (const auto& ref : boidsList)
        if (Boid* boid = ref.get()) boid->DetachFromFlock();
}

void BoidManager::ComputeAverages(const std::vector<engine::Ref<Boid>>& members) {
    Vector3 velocity = Vector3::zero(), position = Vector3::zero();
    int count = 0;
    for (const auto& ref : members) {
        Boid* boid = ref.get();
        if (boid == nullptr) continue;
        velocity += boid->Velocity();
        position += boid->transform()->position();
        ++count;
    }
    if (count == 0) return;
    avgVelocity = velocity / static_cast<float>(count);
    avgPosition = position / static_cast<float>(count);
}

void BoidManager::BuildGrid() {
    const std::size_t n = boidsList.size();
    for (std::size_t i = 0; i < n; ++i) {
        Boid* boid = boidsList[i].get();
        state.transform[i] = boid ? boid->transform() : nullptr;
        // A destroyed member sits far away, where it is nobody's neighbour.
        state.position[i] = boid ? state.transform[i]->position() : Vector3::positiveInfinity();
    }
    const float limit = _AIProperties ? _AIProperties->OtherAvoidanceLimit : AIProperties().OtherAvoidanceLimit;
    grid.Build(state.position, limit > 0 ? limit : 1e-6f);
}

void BoidManager::UpdateNeighbours(Boid* boid) {
    for (size_t i = 0; i < boidsList.size(); ++i)
        if (boidsList[i].get() == boid) {
            // Outside the frame's loop members may have moved since: bucket them where they are.
            if (state.size() != boidsList.size()) return;
            BuildGrid();
            UpdateNeighbours(i);
            return;
        }
}

void BoidManager::UpdateNeighbours(size_t index) {
    Boid* boid = boidsList[index].get();
    auto& risks = state.risks;
    const auto begin = static_cast<std::uint32_t>(risks.size());
    state.riskBegin[index] = begin;
    state.riskCount[index] = 0;
    const float limit = boid->Properties()->OtherAvoidanceLimit;
    if (limit <= 0 || state.position.size() != boidsList.size()) return;
    // state.position holds where every member stands now: members keep their cells within the
    // frame's loop, and the heights it changes are written back as it goes (Update).
    const Vector3 center = state.position[index];
    std::size_t found = 0;
    if (limit <= grid.cellSize()) {
        // The candidates come in snapshot order; each is written and kept only when near, so
        // the list ends up as a scan of the snapshot would fill it.
        const std::span<const int> candidates = grid.Candidates(center);
        risks.resize(begin + candidates.size());
        if (limit != squaredFor) {
            squaredFor = limit;
            squaredLimit = BoidNeighbourGrid::SquaredLimit(limit);
        }
        const float within = squaredLimit;
        const int self = static_cast<int>(index);
        const float cx = center.x, cy = center.y, cz = center.z;
        const Vector3* points = state.position.data();
        Vector3* out = risks.data() + begin;
        for (const int j : candidates) {
            const Vector3& p = points[static_cast<size_t>(j)];
            const float x = p.x, y = p.y, z = p.z;
            const float dx = x - cx, dy = y - cy, dz = z - cz;
            out[found].x = x;
            out[found].y = y;
            out[found].z = z;
            found += static_cast<size_t>((dx * dx + dy * dy + dz * dz <= within) & (j != self));
        }
    } else {
        // A member tuned apart from the flock, with a wider limit than the grid's cells.
        for (size_t j = 0; j < state.position.size(); ++j) {
            if (j == index) continue;
            const Vector3& other = state.position[j];
            if (Vector3::Distance(center, other) < limit) {
                risks.push_back(other);
                ++found;
            }
        }
    }
    risks.resize(begin + found);
    state.riskCount[index] = static_cast<std::uint32_t>(found);
}

// ---- frames -------------------------------------------------------------------------------------

void BoidManager::Update() {
    if (isDataDirty) RebuildSnapshot();
    if (boidsList.empty()) return;
    BuildGrid();
    // A crowd that once stood packed (members spawned on one node) lets go of the memory once
    // it has spread out.
    if (state.risks.capacity() > 4096 && state.risks.size() * 4 < state.risks.capacity()) {
        state.risks.clear();
        state.risks.shrink_to_fit();
    }
    state.risks.clear();
    AskGroundProbes();
    const Vector3 cursor = transform()->position();
    for (size_t i = 0; i < boidsList.size(); ++i) {
        Boid* boid = boidsList[i].get();
        if (boid == nullptr) continue;
        UpdateNeighbours(i);
        boid->UpdateMovement(cursor, avgVelocity, avgPosition);
        // Sticking to the ground raised or lowered it: later members see it where it is now.
        state.position[i] = state.transform[i]->position();
    }
    AskObstacleProbes();
}

void BoidManager::AskGroundProbes() {
    state.probeFrame = -1;
    const AIProperties* p = _AIProperties.get();
    if (p == nullptr) return;
    const std::size_t n = boidsList.size();
    probeRadii.resize(n);
    probeLowered.resize(n);
    probeHits.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Boid* boid = boidsList[i].get();
        Vector3 centre;
        float radius = 0;
        // A member tuned apart from the flock, or without a sphere, probes on its own.
        // Its slot then holds a probe of no size at the origin, answered like any other.
        if (boid == nullptr || boid->Properties().get() != p || !boid->ProbeSphere(centre, radius)) {
            state.groundCentre[i] = Vector3::zero();
            probeRadii[i] = 0;
        } else {
            state.groundCentre[i] = centre;
            probeRadii[i] = radius;
        }
        probeLowered[i] = state.groundCentre[i] - Vector3{0, p->SlopeStepOffset, 0};
    }
    const int mask = static_cast<int>(p->GroundLayers);
    engine::Physics::CheckSpheres(state.groundCentre, probeRadii, mask, state.groundHits);
    engine::Physics::CheckSpheres(probeLowered, probeRadii, mask, probeHits);
    for (std::size_t i = 0; i < n; ++i) state.groundHits[i] |= static_cast<std::uint8_t>(probeHits[i] << 1);
    state.groundStamp = engine::Physics::ChangesOn(mask);
    state.probeFrame = engine::Time::frameCount();
    state.probeProperties = p;
}

void BoidManager::AskObstacleProbes() {
    const AIProperties* p = _AIProperties.get();
    if (p == nullptr || state.probeFrame != engine::Time::frameCount()) return;
    const std::size_t n = boidsList.size();
    const float dt = engine::Time::deltaTime();
    for (std::size_t i = 0; i < n; ++i) {
        const Boid* boid = boidsList[i].get();
        Vector3 centre;
        float radius = 0;
        // Only followers probe ahead (Boid::UpdateFollowMovement).
        if (boid == nullptr || boid->State() != BoidState::MovingWithCursor || boid->Properties().get() != p ||
            !boid->ProbeSphere(centre, radius)) {
            state.obstacleCentre[i] = Vector3::zero();
            state.obstacleRadius[i] = 0;
            continue;
        }
        state.obstacleCentre[i] = centre;
        state.obstacleRadius[i] = boid->ObstacleProbeRadius(state.velocity[i], dt);
    }
    const int mask = static_cast<int>(p->ObstacleLayers);
    engine::Physics::CheckSpheres(state.obstacleCentre, state.obstacleRadius, mask, state.obstacleHit);
    state.obstacleStamp = engine::Physics::ChangesOn(mask);
}

void BoidManager::OnEnable() {
    // Members move in their LateUpdate, in an order the engine chooses; the averages are taken
    // once every one of them has moved, in the game-logic phase that follows.
    engine::Ref<BoidManager> self = this;
    afterUpdatesHook = engine::Engine::AddHook(engine::FramePhase::GameLogic, [self] {
        if (self && self->isActiveAndEnabled()) self->AfterUpdates();
    });
}

void BoidManager::OnDisable() {
    if (afterUpdatesHook != 0) engine::Engine::RemoveHook(afterUpdatesHook);
    afterUpdatesHook = 0;
}

void BoidManager::AfterUpdates() {
    if (boidsList.empty()) return;
    SeparateBodies();
    ComputeAverages(boidsList);
}

// ---- bodies apart -------------------------------------------------------------------------------

float BoidManager::WorstBodyOverlap() const {
    std::vector<BodySeparation::Body> live;
    for (const auto& [id, ref] : boids)
        if (const Boid* boid = ref.get()) live.push_back({boid->transform()->position(), boid->BodyRadius()});
    return BodySeparation::WorstOverlap(live);
}

void BoidManager::SeparateBodies() {
    const int passes = _AIProperties ? _AIProperties->SeparationPasses : 0;
    if (passes <= 0) return;
    bodies.resize(boidsList.size());
    for (std::size_t i = 0; i < boidsList.size(); ++i) {
        const Boid* boid = boidsList[i].get();
        // A destroyed member still holds its index, far away where it touches nobody.
        bodies[i] = boid ? BodySeparation::Body{boid->transform()->position(), boid->BodyRadius()}
                         : BodySeparation::Body{Vector3::positiveInfinity(), 0.f};
    }
    fixedBodies.clear();
    if (const auto* leader = GetComponent<SimpleCharacterController>()) {
        const auto capsule = leader->GetCapsuleGeometry();
        if (capsule.radius > 0) fixedBodies.push_back({transform()->position(), capsule.radius});
    }
    const int mask = static_cast<int>(_AIProperties->ObstacleLayers);
    auto blocked = [&](std::size_t i, const Vector3& to) {
        const Boid* boid = boidsList[i].get();
        const engine::SphereCollider* body = boid ? boid->Body() : nullptr;
        if (mask == 0 || body == nullptr) return false;
        const Vector3 from = bodies[i].position;
        const Vector3 centre = body->transform()->TransformPoint(body->center()) - boid->transform()->position();
        const float r = bodies[i].radius;
        // A member already against a wall may still step away from it, never into one.
        return engine::Physics::CheckSphere(to + centre, r, mask) && !engine::Physics::CheckSphere(from + centre, r, mask);
    };
    const bool moved = separation.Resolve(bodies, fixedBodies, passes, blocked) > 0;
    for (std::size_t i = 0; i < boidsList.size(); ++i) {
        Boid* boid = boidsList[i].get();
        if (boid == nullptr) continue;
        boid->Jostled = false;
        if (!moved) continue;
        engine::Transform* t = boid->transform();
        const Vector3 now = t->position();
        const Vector3& to = bodies[i].position;
        if (to.x == now.x && to.z == now.z) continue;
        t->SetPosition({to.x, now.y, to.z});
        boid->Jostled = true;
    }
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::BoidManager)
