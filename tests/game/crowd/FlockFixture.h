/*
 * Builds the flock that the crowd tests work on: an inactive member template, a leader who carries
 * controller, joystick, manager and equipper, and one object per anchor. MakeFlock wires
 * everything while the leader is inactive and activates him last. Ground and graph are not part of
 * it; a test that needs them calls MakeGround and MakeGraph itself. The pointers kept in the
 * fixture give tests direct access to the parts.
 */
#pragma once
// A leader with a flock manager over a member template, in the crowd test world.
#include "engine/core/Behaviour.h"
#include "engine/nav/Seeker.h"
#include "game/crowd/Boid.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/IHomieWeaponEquipper.h"
#include "game/crowd/SimpleCharacterController.h"
#include "tests/game/crowd/CrowdTestWorld.h"

namespace crowdtest {

class CountingEquipper : public engine::MonoBehaviour, public Runtime::IHomieWeaponEquipper {
public:
    int calls = 0;
    // Stays at -1 until the first call, so that an equipper that never ran differs from one that
    // saw an empty flock.
    int membersSeen = -1;
    void EquipHomieWeapons() override {
        ++calls;
        // Finds the manager because both components sit on the leader object. The size comes from
        // the snapshot, so it shows which members were already in it when equipping took place.
        if (auto* flock = GetComponent<Runtime::BoidManager>())
            membersSeen = static_cast<int>(flock->AllBoids().size());
    }
};

class FlockWorld : public CrowdWorld {
protected:
    // The member template (inactive), the leader with its controller, joystick and flock.
    void MakeFlock(const std::vector<engine::Vector3>& anchors, int boidsNum = 0,
                   std::shared_ptr<Runtime::AIProperties> props = nullptr) {
        if (!props) {
            props = std::make_shared<Runtime::AIProperties>();
            props->GroundLayers = kGroundMask;
            props->ObstacleLayers = kObstacleMask;
        }
        // Shared with the manager, so tests read their limits from the same object the flock uses.
        properties = props;
        memberTemplate = engine::GameObject::Create("Member");
        memberTemplate->SetActive(false);
        memberTemplate->AddComponent<engine::SphereCollider>()->SetRadius(0.02f);
        // With centre height and radius equal, the lowest point of the sphere is at the member's
        // origin, so its position is that of its feet.
        memberTemplate->GetComponent<engine::SphereCollider>()->SetCenter({0, 0.02f, 0});
        memberTemplate->AddComponent<engine::nav::Seeker>();
        memberTemplate->AddComponent<Runtime::Boid>();

        leaderObject = engine::GameObject::Create("Leader");
        leaderObject->SetActive(false);
        auto* capsule = leaderObject->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0, 0.05f, 0});
        capsule->SetRadius(0.025f);
        capsule->SetHeight(0.1f);
        joystick = leaderObject->AddComponent<TestJoystick>();
        leader = leaderObject->AddComponent<Runtime::SimpleCharacterController>();
        leader->_ControlType = Runtime::ControlType::Transform;
        leader->_GroundLayers = kGroundMask;
        leader->_ObstacleLayers = kObstacleMask;
        leader->_MoveSpeed = 0.3f;
        leader->SetJoyStick(joystick);
        flock = leaderObject->AddComponent<Runtime::BoidManager>();
        flock->_Template.object = memberTemplate;
        flock->_DefaultParent = Modules::Patterns::PoolObjectDefaultParent::SelfParent;
        flock->_AIProperties = props;
        flock->_BoidsNum = boidsNum;
        // The order of the anchors becomes the order of the birth points, which the spawn tests
        // rely on when they predict an anchor by index.
        for (size_t i = 0; i < anchors.size(); ++i) {
            auto* a = engine::GameObject::Create("Anchor" + std::to_string(i));
            a->transform()->SetPosition(anchors[i]);
            flock->_BirthPoints.push_back(a->transform());
        }
        equipper = leaderObject->AddComponent<CountingEquipper>();
        // Has to come last: by now every component and field is in place, so nothing becomes
        // active on a half-built leader.
        leaderObject->SetActive(true);
    }

    engine::GameObject* memberTemplate = nullptr;
    engine::GameObject* leaderObject = nullptr;
    Runtime::SimpleCharacterController* leader = nullptr;
    Runtime::BoidManager* flock = nullptr;
    TestJoystick* joystick = nullptr;
    CountingEquipper* equipper = nullptr;
    std::shared_ptr<Runtime::AIProperties> properties;
};

}  // namespace crowdtest
