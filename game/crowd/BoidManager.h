#pragma once
// The flock: a pool of members spawned on free nodes around the level's birth points (never
// inside each other, see BirthPlacement), fed once per frame with
// the leader's position and the flock's averages, with each member's crowding neighbours
// refilled from a spatial grid (linear in the flock size), and the averages recomputed after
// every frame. It sits on the player object next to the leader's controller.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/core/ObjectPool.h"
#include "game/crowd/AIProperties.h"
#include "game/crowd/BirthPlacement.h"
#include "game/crowd/BodySeparation.h"
#include "game/crowd/Boid.h"
#include "game/crowd/BoidNeighbourGrid.h"
#include "game/crowd/FlockState.h"

namespace Runtime {

class BirthEffectPool;

class BoidManager : public Modules::Patterns::ObjectPool<Boid> {
public:
    template <class V>
    void Reflect(V& v) {
        ObjectPool<Boid>::Reflect(v);
        v("_BoidsNum", _BoidsNum);
        v("_BirthPoints", _BirthPoints);
        v("_BirthRadius", _BirthRadius);
        v("_BirthEffect", _BirthEffect);
        v("_AIProperties", _AIProperties);
    }

    int _BoidsNum = 0;
    std::vector<engine::Ref<engine::Transform>> _BirthPoints;
    float _BirthRadius = 1;
    engine::Ref<BirthEffectPool> _BirthEffect;
    std::shared_ptr<AIProperties> _AIProperties;

    Boid* AddBoid();
    void AddBoidsUntil(int keepNum);
    void RemoveBoid(int instanceID);
    // Members move back around the birth points (member i to anchor i modulo the anchor count),
    // each on a free node as at birth, at the manager's own height.
    void RelocateBoids();
    // The snapshot of the live members, in the order they joined.
    const std::vector<engine::Ref<Boid>>& AllBoids() const { return boidsList; }
    int BoidCount() const { return static_cast<int>(boids.size()); }
    const engine::Vector3& AvgVelocity() const { return avgVelocity; }
    const engine::Vector3& AvgPosition() const { return avgPosition; }
    // The deepest overlap of two members' bodies as a fraction of a body radius (0 when none
    // touch): what the body correction holds a settled crowd to.
    float WorstBodyOverlap() const;

    // The members' hot state in snapshot order (member i of AllBoids views slot i).
    const FlockState& State() const { return state; }

    ~BoidManager() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    // After every frame's after-update steps (members apply their movement there).
    void AfterUpdates();

    // Refills the member's crowding list: the positions of the other members of the snapshot
    // nearer than the avoidance limit, in snapshot order (the grid of this frame is reused).
    void UpdateNeighbours(Boid* boid);

protected:
    void UpdateNeighbours(size_t index);
    void RebuildSnapshot();
    void ComputeAverages(const std::vector<engine::Ref<Boid>>& members);
    void BuildGrid();
    // This frame's probes of the whole flock, asked of the physics world at once: the ground
    // probes before the members stick to the ground, the forward probes of the followers after.
    void AskGroundProbes();
    void AskObstacleProbes();
    // Pushes members' bodies apart and out of the leader (AIProperties::SeparationPasses).
    void SeparateBodies();
    // The birth point of the member that is the n-th of the flock.
    engine::Vector3 AnchorFor(std::size_t n) const;
    // Puts the member on a free node around the anchor (the anchor itself without a graph).
    void PlaceAround(Boid* boid, const engine::Vector3& anchor);
    // Records where the flock stands, unless that was done this frame already.
    void PrepareBirths(const Boid* newcomer);

    // Live members by the instance id of their object, in the order they joined.
    std::vector<std::pair<int, engine::Ref<Boid>>> boids;
    std::vector<engine::Ref<Boid>> boidsList;
    engine::Vector3 avgVelocity{0, 0, 0};
    engine::Vector3 avgPosition{0, 0, 0};
    bool isDataDirty = true;
    int afterUpdatesHook = 0;

    // The members' hot state, in snapshot order; their Boids are views on it.
    FlockState state;
    BoidNeighbourGrid grid;
    std::vector<float> probeRadii;
    std::vector<engine::Vector3> probeLowered;
    std::vector<std::uint8_t> probeHits;
    // The squared form of the last avoidance limit seen (see BoidNeighbourGrid::SquaredLimit).
    float squaredFor = 0, squaredLimit = -1;

    BodySeparation separation;
    std::vector<BodySeparation::Body> bodies;
    std::vector<BodySeparation::Body> fixedBodies;

    BirthPlacement placement;
    int placementFrame = -1;
};

}  // namespace Runtime
