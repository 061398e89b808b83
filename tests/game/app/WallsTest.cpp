// The boss against the buildings and walls of the real first level: pushed into them with the
// keys, no part of his drawn body (arms, fists, the cash case on his back) ever enters one; and
// wherever he stands, whatever comes between him and the camera is drawn see-through.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowd/SeeThrough.h"
#include "tests/support/GameWorld.h"

namespace {

using engine::KeyCode;
using engine::Vector3;

class WallsTest : public testsupport::GameWorld {
protected:
    // The drawn points of the boss's body where the player sees them.
    static std::vector<Vector3> BodyPoints() {
        std::vector<Vector3> out;
        engine::Transform* body = Player()->transform()->Find("Body");
        for (engine::MeshFilter* f : body->gameObject()->GetComponentsInChildren<engine::MeshFilter>()) {
            const std::shared_ptr<engine::Mesh> mesh = f->mesh();
            if (!mesh) continue;
            for (const Vector3& v : mesh->vertices()) out.push_back(f->transform()->TransformPoint(v));
        }
        return out;
    }
    static std::vector<engine::BoxCollider*> Obstacles() {
        std::vector<engine::BoxCollider*> out;
        const int layer = engine::LayerMask::NameToLayer("Obstacle");
        for (engine::BoxCollider* b : Level()->gameObject()->GetComponentsInChildren<engine::BoxCollider>())
            if (b->gameObject()->GetLayer() == layer && !b->isTrigger()) out.push_back(b);
        return out;
    }
    // How far a point is inside the box (> 0) or outside it (< 0), in world units.
    static float Depth(const engine::BoxCollider* box, const Vector3& p) {
        const engine::Transform* t = box->transform();
        const Vector3 local = t->InverseTransformPoint(p) - box->center();
        const Vector3 half = box->size() * 0.5f;
        const Vector3 scale = t->lossyScale();
        float depth = 1e9f;
        for (int i = 0; i < 3; ++i) depth = std::min(depth, (half[i] - std::fabs(local[i])) * std::fabs(scale[i]));
        return depth;
    }
};

TEST_F(WallsTest, NoPartOfTheBossEntersABuildingOrAWall) {
    RunPastLoading();
    const auto obstacles = Obstacles();
    ASSERT_FALSE(obstacles.empty());
    struct Push {
        const char* what;
        Vector3 from;
        std::vector<KeyCode> keys;
    };
    // Headquarters: the bar at x -0.59..-0.35, z -0.1..0.2; the upgrade shop below it at
    // z -0.65..-0.35; the sale across the street at x 0.35..0.59. Clear of the shops' pads.
    const Push pushes[] = {
        {"bar's side, head on", {-0.47f, 0, 0.45f}, {KeyCode::S}},
        {"upgrade shop's back, head on", {-0.47f, 0, -0.9f}, {KeyCode::W}},
        {"sale's back, slanting", {0.3f, 0, -0.9f}, {KeyCode::W, KeyCode::D}},
        {"bar's side, slanting", {-0.3f, 0, 0.45f}, {KeyCode::S, KeyCode::A}},
        {"the street's left wall", {-0.8f, 0, -0.2f}, {KeyCode::A}},
        {"the street's back wall", {0, 0, -0.85f}, {KeyCode::S}},
    };
    for (const Push& push : pushes) {
        PlaceLeader(push.from);
        for (KeyCode k : push.keys) Hold(k, true);
        float deepest = -1e9f;  // of any drawn point into any obstacle, over the whole push
        for (float t = 0; t < 3; t += kFrame) {
            Step();
            for (const Vector3& p : BodyPoints())
                for (const engine::BoxCollider* box : obstacles) deepest = std::max(deepest, Depth(box, p));
        }
        ReleaseKeys();
        EXPECT_LE(deepest, 0.0f) << push.what;
        // He did reach it: his body came up to the wall, not stopped far short of it.
        EXPECT_GE(deepest, -0.02f) << push.what;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Behind a name board, behind a building, on a pad and in the open street: every part of the
// level that hides a point of the boss from the camera belongs to something faded, and the board
// or building he stands behind is.
TEST_F(WallsTest, NothingIsDrawnOverTheBoss) {
    RunPastLoading();
    struct Spot {
        const char* what;
        Vector3 at;
        const char* fades;  // the object under the level that must be faded there, or none
    };
    const Spot spots[] = {
        {"behind the arsenal's board", {0.2f, 0, 0.19f}, "Headquarters/Signs/ArsenalSign"},
        {"behind the bar", {-0.47f, 0, 0.3f}, "Headquarters/BarBuilding"},
        {"by the upgrade shop's side", {-0.3f, 0, -0.25f}, nullptr},
        {"in the open street", {0, 0, 0.7f}, nullptr},
    };
    const auto renderers = Level()->gameObject()->GetComponentsInChildren<engine::MeshRenderer>();
    for (const Spot& spot : spots) {
        PlaceLeader(spot.at);
        Step(2);
        const Vector3 eye = engine::Camera::main()->transform()->position();
        const Vector3 feet = LeaderPosition();
        for (engine::MeshRenderer* r : renderers) {
            if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
            for (const float h : {0.01f, 0.06f, 0.115f}) {
                if (!Runtime::SeeThrough::Hides(*r, eye, feet + Vector3(0, h, 0))) continue;
                auto* fade = r->gameObject()->GetComponentInParent<Runtime::SeeThrough>();
                EXPECT_TRUE(fade != nullptr && fade->Faded())
                    << spot.what << ": " << r->gameObject()->GetName() << " hides him at height " << h;
            }
        }
        if (spot.fades != nullptr) {
            engine::Transform* t = InLevel(spot.fades);
            ASSERT_NE(t, nullptr) << spot.fades;
            auto* fade = t->gameObject()->GetComponent<Runtime::SeeThrough>();
            ASSERT_NE(fade, nullptr) << spot.fades;
            EXPECT_TRUE(fade->Faded()) << spot.what;
        }
    }
    // Out in the open nothing stays faded.
    for (auto* fade : Level()->gameObject()->GetComponentsInChildren<Runtime::SeeThrough>())
        EXPECT_FALSE(fade->Faded()) << fade->gameObject()->GetName();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
