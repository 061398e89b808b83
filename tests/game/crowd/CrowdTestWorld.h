#pragma once
// A small headless world for crowd tests: ground on layer 8 (top at y = 0), an all-walkable
// grid graph over it, a captured error log and a fixed random seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"
#include "game/crowd/IJoystick.h"
#include "game/ui/ResourcePool.h"

namespace crowdtest {

constexpr int kGroundLayer = 8;
constexpr int kObstacleLayer = 9;
constexpr int kGroundMask = 1 << kGroundLayer;
constexpr int kObstacleMask = 1 << kObstacleLayer;

// A joystick whose values the test sets.
class TestJoystick : public engine::MonoBehaviour, public Runtime::IJoystick {
public:
    float h = 0, v = 0;
    float Horizontal() const override { return h; }
    float Vertical() const override { return v; }
};

class CrowdWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) errors.push_back(m.text);
        });
        engine::Random::InitState(1234);
    }
    void TearDown() override { engine::Log::Unsubscribe(logToken); }

    // A ground slab of the given half size around the origin, top at y = 0.
    engine::GameObject* MakeGround(float half = 5) {
        auto* go = engine::GameObject::Create("Ground");
        go->SetLayer(kGroundLayer);
        go->transform()->SetPosition({0, -0.5f, 0});
        go->AddComponent<engine::BoxCollider>()->SetSize({2 * half, 1, 2 * half});
        return go;
    }
    // A graph of nodes `nodeSize` thousandths apart covering [-half, half] on x and z.
    void MakeGraph(float half = 5, int nodeSize = 100) {
        const int n = static_cast<int>(2 * half * 1000 / nodeSize) + 1;
        const int origin = -static_cast<int>(half * 1000);
        engine::nav::NavWorld::SetGraph(
            std::make_shared<engine::nav::GridGraph>(n, n, nodeSize, engine::nav::Int3{origin, 0, origin}));
    }
    engine::GameObject* MakeBox(const std::string& name, const engine::Vector3& center, const engine::Vector3& size,
                                int layer = kObstacleLayer) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(center);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }

    engine::HeadlessApp app;
    std::vector<std::string> errors;
    int logToken = 0;
};

}  // namespace crowdtest
