#pragma once
// The flock's hot state: what the flock step reads and writes for every member every frame,
// one entry per member in the snapshot's order, side by side in flat arrays instead of spread
// over the members' objects. The flock manager owns it; each member's Boid is a view on its
// slot (Boid::Velocity() and the rest read and write here), and a member outside any flock (not
// yet in the snapshot, or let go) keeps the same values on its own.
// Arrays keep their storage between frames, so a steady flock neither allocates nor frees.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace Runtime {

struct FlockState {
    // Applied velocity, steering result and computed position of each member (Boid::Velocity,
    // NextVelocity, NextPosition).
    std::vector<engine::Vector3> velocity;
    std::vector<engine::Vector3> nextVelocity;
    std::vector<engine::Vector3> nextPosition;
    // Where each member stands as the flock step reads it, and its transform. (The cell each
    // one is bucketed in lies in the flock's BoidNeighbourGrid, in the same order.)
    std::vector<engine::Vector3> position;
    std::vector<engine::Transform*> transform;
    // Each member's crowding neighbours (Boid::OtherCollisionRisks): riskCount[i] positions
    // from riskBegin[i] in `risks`, refilled every frame.
    std::vector<std::uint32_t> riskBegin;
    std::vector<std::uint32_t> riskCount;
    std::vector<engine::Vector3> risks;

    // This frame's probes, asked of the physics world for the whole flock at once: each
    // member's probe centre (its body's sphere in world space) as the flock step found it and
    // the ground probes' answers (bit 0: overlapping, bit 1: resting on the ground), and the
    // centre after sticking to the ground with the forward obstacle probe's radius and answer. A member whose centre or radius differs by the time
    // it probes (someone moved it), or whose probe layers changed since, asks on its own.
    int probeFrame = -1;
    const void* probeProperties = nullptr;  // the tuning the probes were asked with
    std::uint64_t groundStamp = 0, obstacleStamp = 0;  // Physics::ChangesOn of their layers then
    std::vector<engine::Vector3> groundCentre;
    std::vector<std::uint8_t> groundHits;
    std::vector<engine::Vector3> obstacleCentre;
    std::vector<float> obstacleRadius;
    std::vector<std::uint8_t> obstacleHit;

    std::size_t size() const { return velocity.size(); }
    void Resize(std::size_t n) {
        velocity.resize(n);
        nextVelocity.resize(n);
        nextPosition.resize(n);
        position.resize(n);
        transform.resize(n);
        riskBegin.resize(n);
        riskCount.resize(n);
        groundCentre.resize(n);
        groundHits.resize(n);
        obstacleCentre.resize(n);
        obstacleRadius.resize(n);
        obstacleHit.resize(n);
    }
    std::span<const engine::Vector3> RisksOf(std::size_t slot) const {
        const std::size_t begin = riskBegin[slot], count = riskCount[slot];
        if (begin + count > risks.size()) return {};
        return {risks.data() + begin, count};
    }
};

}  // namespace Runtime
