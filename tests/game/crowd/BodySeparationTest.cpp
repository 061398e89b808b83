// Bodies pushed apart: a pile opens up, the leader is left alone, walls hold.
#include "game/crowd/BodySeparation.h"

#include <gtest/gtest.h>

#include <vector>

using Runtime::BodySeparation;
using engine::Vector3;

namespace {

// Resolve asks this with a body's index and the position it would move to; true refuses the move.
auto nothingBlocks = [](std::size_t, const Vector3&) { return false; };

TEST(BodySeparation, APileOpensUpUntilNoTwoBodiesOverlapByMoreThanATenth) {
    for (const int count : {2, 7, 40, 300}) {
        // All centres coincide, so no direction leads from one body to another and Resolve has to
        // find one itself.
        std::vector<BodySeparation::Body> bodies(static_cast<std::size_t>(count), {{0.5f, 0.1f, 0.5f}, 0.02f});
        BodySeparation separation;
        for (int frame = 0; frame < 120; ++frame) separation.Resolve(bodies, {}, 3, nothingBlocks);
        EXPECT_LE(BodySeparation::WorstOverlap(bodies), 0.1f) << count << " bodies";
        for (const auto& b : bodies) EXPECT_FLOAT_EQ(b.position.y, 0.1f) << "heights stay as the ground gave them";
    }
}

TEST(BodySeparation, FixedBodiesPushMembersOutAndNeverMove) {
    std::vector<BodySeparation::Body> bodies{{{0.01f, 0, 0}, 0.02f}, {{0, 0, 0}, 0.02f}};
    const std::vector<BodySeparation::Body> leader{{{0, 0, 0}, 0.03f}};
    BodySeparation separation;
    for (int frame = 0; frame < 60; ++frame) separation.Resolve(bodies, leader, 3, nothingBlocks);
    for (const auto& b : bodies) {
        const float dx = b.position.x, dz = b.position.z;
        // The radii 0.02 and 0.03 touch at 0.05; a tenth of overlap is allowed, so 0.045 passes.
        // The second body starts exactly on the leader.
        EXPECT_GE(std::sqrt(dx * dx + dz * dz), 0.05f * 0.9f);
    }
    EXPECT_EQ(leader[0].position, Vector3(0, 0, 0));
}

TEST(BodySeparation, APushIntoAWallIsNotMadeAndApartBodiesStayPut) {
    // A wall at x >= 0 keeps the right-hand body where it is; the other gives way alone.
    std::vector<BodySeparation::Body> bodies{{{-0.01f, 0, 0}, 0.02f}, {{-0.005f, 0, 0}, 0.02f}};
    // Only moves to the right of -0.005 are refused. Contact is at 0.04, so the left body alone
    // has to go to about -0.045.
    auto wall = [&](std::size_t, const Vector3& to) { return to.x > -0.005f; };
    BodySeparation separation;
    for (int frame = 0; frame < 60; ++frame) separation.Resolve(bodies, {}, 3, wall);
    EXPECT_FLOAT_EQ(bodies[1].position.x, -0.005f);
    EXPECT_LT(bodies[0].position.x, -0.04f);

    std::vector<BodySeparation::Body> apart{{{0, 0, 0}, 0.02f}, {{0.05f, 0, 0}, 0.02f}};
    // Centres 0.05 apart are beyond the contact distance of 0.04, so nothing is pushed and the
    // result is 0.
    EXPECT_EQ(separation.Resolve(apart, {}, 3, nothingBlocks), 0);
}

}  // namespace
