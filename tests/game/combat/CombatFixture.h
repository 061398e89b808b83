/*
 * Lays down the world in SetUp and then builds characters on request. MakeLeader, or MakeBoss on
 * top of it, fills the shared pointers that Activate and AddMember use, so it has to be called
 * before them. Enemies are switched on once their fields are filled, while the leader stays off
 * until the test calls Activate, which leaves room to change his tuning. Logged errors are
 * collected for tests to look at; nothing here fails because of them.
 */
#pragma once
// A small headless fight world: ground on layer 8 (top at y = 0), an all-walkable grid graph,
// the small tables of CombatTables over a clean save, a captured error log and a fixed seed.
// It builds members, a leader with his flock and enemies from primitives in code, with
// animator controllers whose attack clips land their blow at 0.3 s (members) and 0.4 s
// (enemies).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/BossController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/HitParticleController.h"
#include "game/combat/HomieController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/AIProperties.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/IJoystick.h"
#include "game/crowd/SimpleCharacterController.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/economy/DropMoneyReceiver.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace combattest {

// Layer numbers for the objects, turned into bits by the masks below, such as 1 << 12 = 4096 for
// enemies. BillPrefab spells the cash layer as a literal 14 in its JSON, so the two have to change
// together.
constexpr int kGroundLayer = 8;
constexpr int kObstacleLayer = 9;
constexpr int kMemberLayer = 11;
constexpr int kEnemyLayer = 12;
constexpr int kBuildingLayer = 13;
constexpr int kCashLayer = 14;
constexpr int kGroundMask = 1 << kGroundLayer;
constexpr int kObstacleMask = 1 << kObstacleLayer;
constexpr int kMemberMask = 1 << kMemberLayer;
constexpr int kEnemyMask = 1 << kEnemyLayer;
constexpr int kBuildingMask = 1 << kBuildingLayer;
constexpr int kCashMask = 1 << kCashLayer;

// A test writes h and v directly and the leader reads them through IJoystick. A value holds until
// the test sets it back, so a leader told to move keeps moving.
class TestJoystick : public engine::MonoBehaviour, public Runtime::IJoystick {
public:
    float h = 0, v = 0;
    float Horizontal() const override { return h; }
    float Vertical() const override { return v; }
};

// The text is parsed at run time, so a mistake in the JSON shows when a test first asks for the
// controller, not when the program is built.
inline std::shared_ptr<engine::AnimatorController> MakeController(const std::string& json) {
    return engine::AnimatorController::FromJson(engine::Json::parse(json), "test controller");
}

// Members: attack clips of 0.6 s with the blow at 0.3 s.
inline std::shared_ptr<engine::AnimatorController> MemberController() {
    // Built on first use and shared by the members of all tests in the program, so a test must not
    // alter it. The ints 0, 1 and 2 tell punch, knife and shot apart for the relay. Cheering and
    // Running name their clip because no clip carries their own name; the other parameters share a
    // name with theirs.
    static auto c = MakeController(R"({
        "default": "Idle",
        "clips": {
            "Idle": {"length": 1}, "Run": {"length": 0.5}, "Cheer": {"length": 1},
            "Punch": {"length": 0.6, "events": [{"time": 0.3, "function": "InvokeParticle", "int": 0}]},
            "Knife": {"length": 0.6, "events": [{"time": 0.3, "function": "InvokeParticle", "int": 1}]},
            "Shoot": {"length": 0.6, "events": [{"time": 0.3, "function": "InvokeParticle", "int": 2}]},
            "Die": {"length": 0.8, "loop": false}
        },
        "parameters": [{"name": "Die"}, {"name": "Punch"}, {"name": "Knife"}, {"name": "Shoot"},
                       {"name": "Cheering", "clip": "Cheer"}, {"name": "Running", "clip": "Run"}]
    })");
    return c;
}

// Enemies: attack clips of 0.8 s with the blow at 0.4 s; the flinch has no blow.
inline std::shared_ptr<engine::AnimatorController> EnemyAnimController() {
    // Shared between tests like the members' controller. When a member and an enemy start their
    // attack clips together, the member's blow lands first, at 0.3 s against 0.4 s.
    static auto c = MakeController(R"({
        "default": "Idle",
        "clips": {
            "Idle": {"length": 1}, "Walk": {"length": 0.6}, "Injured": {"length": 0.5},
            "Punch": {"length": 0.8, "events": [{"time": 0.4, "function": "InvokeParticle", "int": 0}]},
            "Knife": {"length": 0.8, "events": [{"time": 0.4, "function": "InvokeParticle", "int": 1}]},
            "Shoot": {"length": 0.8, "events": [{"time": 0.4, "function": "InvokeParticle", "int": 2}]},
            "Die": {"length": 0.8, "loop": false}
        },
        "parameters": [{"name": "Die"}, {"name": "Punch"}, {"name": "Knife"}, {"name": "Shoot"},
                       {"name": "Injured"}, {"name": "Walking", "clip": "Walk"}]
    })");
    return c;
}

// SetUp makes a new one per test, unlike the animator controllers, so a colour changed on it does
// not carry over.
inline std::shared_ptr<engine::Material> BaseMaterial() {
    auto m = std::make_shared<engine::Material>();
    m->name = "CharacterBase";
    m->SetColor("_RimColor", engine::Color(1, 1, 1, 0.3f));
    return m;
}

class CombatWorld : public ::testing::Test {
protected:
    // The log is captured before anything is created, so errors raised while building the world
    // are kept too. Progress is cleared before any character can read it, and the fixed seed makes
    // random choices repeat from run to run.
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) errors.push_back(m.text);
        });
        engine::Random::InitState(1234);
        ResetProgress();
        MakeGround();
        MakeGraph();
        baseMat = BaseMaterial();
    }
    void TearDown() override {
        // Has to happen before the members are destroyed. errors is declared after app and so dies
        // before it, and a message logged while the app shuts down would otherwise be written to a
        // vector that is gone.
        engine::Log::Unsubscribe(logToken);
        // The data managers are singletons and keep their state after a test, such as weapons it
        // mounted, so progress is cleared on the way out as well as on the way in.
        ResetProgress();
    }

    // half is half the side length: the default 5 gives a floor from -5 to 5. The box is 1 high
    // and centred at -0.5, which brings its top to y = 0.
    engine::GameObject* MakeGround(float half = 5) {
        auto* go = engine::GameObject::Create("Ground");
        go->SetLayer(kGroundLayer);
        go->transform()->SetPosition({0, -0.5f, 0});
        go->AddComponent<engine::BoxCollider>()->SetSize({2 * half, 1, 2 * half});
        return go;
    }
    // nodeSize and the origin are in thousandths of a unit. The defaults give 2 * 5 * 1000 / 25 +
    // 1 = 401 nodes a side; the extra node closes the far edge, as 400 steps of 25 run from -5000
    // to 5000. Keep half equal to the one given to MakeGround, so that graph and floor cover the
    // same area.
    void MakeGraph(float half = 5, int nodeSize = 25) {
        const int n = static_cast<int>(2 * half * 1000 / nodeSize) + 1;
        const int origin = -static_cast<int>(half * 1000);
        engine::nav::NavWorld::SetGraph(
            std::make_shared<engine::nav::GridGraph>(n, n, nodeSize, engine::nav::Int3{origin, 0, origin}));
    }

    // A primitive part with its own renderer under `parent`.
    engine::MeshRenderer* MakePart(engine::GameObject* parent, const std::string& name) {
        // Parts start out sharing baseMat, so SetUp must have made it before any character is
        // built.
        auto* go = engine::GameObject::Create(name, parent->transform());
        go->AddComponent<engine::MeshFilter>()->SetPrimitive("Sphere");
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(baseMat);
        return r;
    }

    // The member template (inactive): body, head and hair parts (material slots 0, 1, 2), three
    // weapon groups, and the model with the animator and the hit relay.
    engine::GameObject* MakeMemberTemplate() {
        auto* root = engine::GameObject::Create("Member");
        // Left inactive because it is the flock's model for new members and not a member itself;
        // its behaviours must not run.
        root->SetActive(false);
        root->SetLayer(kMemberLayer);
        auto* sphere = root->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.02f);
        sphere->SetCenter({0, 0.02f, 0});
        root->AddComponent<engine::nav::Seeker>();
        auto* homie = root->AddComponent<Runtime::HomieController>();
        auto* model = engine::GameObject::Create("Model", root->transform());
        auto* animator = model->AddComponent<engine::Animator>();
        animator->_Controller = MemberController();
        // The blow events come from the animator's object, while the HomieController sits on the
        // root, so the relay has to be told where to pass them.
        auto* relay = model->AddComponent<Runtime::HitParticleController>();
        relay->_Controller = root;
        homie->_RotTransform = model->transform();
        homie->_AnimHomie = animator;
        homie->_AttackRange = 0.06f;
        // The order matters: _SkinMatIndex 1 and _HairMatIndex 2 below pick Head and Hair by their
        // place here.
        homie->_Renderer = {MakePart(model, "Body"), MakePart(model, "Head"), MakePart(model, "Hair")};
        homie->_SkinColorList = {"#F0C8A0", "#8D5524"};
        homie->_HairColorList = {"#201008", "#C09040", "#101010"};
        homie->_SkinMatIndex = 1;
        homie->_HairMatIndex = 2;
        homie->_BaseMat = baseMat;
        // Listed as punch, knife, shot, the same order as the event ints 0, 1 and 2 in
        // MemberController.
        for (const char* group : {"Fists", "Blade", "Pistol"}) {
            Modules::Patterns::DoubleList list;
            list._Objs.push_back(engine::GameObject::Create(group, model->transform()));
            homie->_Weapons.push_back(list);
        }
        return root;
    }

    // A tuning that keeps members where they stand unless sent somewhere: no settling, no
    // centering and no crowding.
    static std::shared_ptr<Runtime::AIProperties> StillProperties() {
        // A new object per call, so one test can retune its flock without touching another. The
        // outer radius and path limit of 100 dwarf the default floor, whose corners are about 14
        // apart, so a member's distance from the leader does not set him moving.
        auto p = std::make_shared<Runtime::AIProperties>();
        p->GroundLayers = kGroundMask;
        p->ObstacleLayers = kObstacleMask;
        p->CursorFollowInnerRadius = 0;
        p->CursorFollowOuterRadius = 100;
        p->CursorFollowPathFindingLimit = 100;
        p->FlockCenteringAmt = 0;
        p->OtherAvoidanceAmt = 0;
        p->MaxVelocity = 0.5f;
        p->CursorAtrractionAmt = 0.3f;
        p->PathFindingStopDistance = 0.01f;
        return p;
    }

    // The leader object (inactive until `Activate`) with its controller and flock. The
    // controller type is the template argument so that leader tests can use theirs.
    template <class Leader = Runtime::SimpleCharacterController>
    Leader* MakeLeader(const engine::Vector3& position = {0, 0, 0}) {
        memberTemplate = MakeMemberTemplate();
        leaderObject = engine::GameObject::Create("Player");
        // Off while components are added, and left off on return, so a test can still set fields
        // such as _BoidsNum or _SurroundMax before they are first used.
        leaderObject->SetActive(false);
        leaderObject->transform()->SetPosition(position);
        auto* capsule = leaderObject->AddComponent<engine::CapsuleCollider>();
        // A centre at 0.05 and a height of 0.1 put the foot of the capsule at the object's own y,
        // so a leader placed at y = 0 stands on the ground.
        capsule->SetCenter({0, 0.05f, 0});
        capsule->SetRadius(0.025f);
        capsule->SetHeight(0.1f);
        joystick = leaderObject->AddComponent<TestJoystick>();
        auto* leader = leaderObject->AddComponent<Leader>();
        leader->_ControlType = Runtime::ControlType::Transform;
        leader->_GroundLayers = kGroundMask;
        leader->_ObstacleLayers = kObstacleMask;
        leader->_MoveSpeed = 0.3f;
        leader->SetJoyStick(joystick);
        // Held as the base class because the leader's type varies. A test that needs the real type
        // uses the returned pointer or casts back to the type it asked for.
        controller = leader;
        flock = leaderObject->AddComponent<Runtime::BoidManager>();
        flock->_Template.object = memberTemplate;
        flock->_DefaultParent = Modules::Patterns::PoolObjectDefaultParent::SelfParent;
        flock->_AIProperties = StillProperties();
        // A separate object and not a child of the leader, so the birth point stays where he
        // started when he moves away.
        auto* anchor = engine::GameObject::Create("Anchor");
        anchor->transform()->SetPosition(position);
        flock->_BirthPoints.push_back(anchor->transform());
        // Done while the leader is still off, so the scene already knows its player when Activate
        // wakes the components.
        Runtime::SceneObjectManager::Instance()->SetCurPlayerGO(leaderObject);
        return leader;
    }
    void Activate() { leaderObject->SetActive(true); }

    // A member of the flock standing at the point.
    Runtime::HomieController* AddMember(const engine::Vector3& at) {
        // Needs MakeLeader first, which sets flock. Wherever the flock puts the new boid, it is
        // then moved to the given point. The cast finds a HomieController because
        // MakeMemberTemplate puts one on the template.
        auto* boid = flock->AddBoid();
        boid->transform()->SetPosition(at);
        return dynamic_cast<Runtime::HomieController*>(boid);
    }

    Runtime::EnemyController* MakeEnemy(int id, const engine::Vector3& at, bool canAttack = true, bool canMove = false,
                                        Runtime::AttackType type = Runtime::AttackType::Punch) {
        auto* root = engine::GameObject::Create("Enemy" + std::to_string(id));
        // Off until the end of the method, so the controller wakes with its id, animator, ranges
        // and renderers already set.
        root->SetActive(false);
        root->SetLayer(kEnemyLayer);
        root->transform()->SetPosition(at);
        auto* sphere = root->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.02f);
        // Centre height and radius are both 0.02, so the sphere rests on the ground when the enemy
        // is placed at y = 0.
        sphere->SetCenter({0, 0.02f, 0});
        auto* enemy = root->AddComponent<Runtime::EnemyController>();
        auto* model = engine::GameObject::Create("Model", root->transform());
        auto* animator = model->AddComponent<engine::Animator>();
        animator->_Controller = EnemyAnimController();
        model->AddComponent<Runtime::HitParticleController>()->_Controller = root;
        enemy->_AnimEnemy = animator;
        enemy->_EnemyId = id;
        enemy->_CanAttack = canAttack;
        enemy->_CanMove = canMove;
        enemy->_AttackType = type;
        enemy->_AttackRange = 0.12f;
        enemy->_MoveSpeed = 0.06f;
        enemy->_PatrolDis = 0.2f;
        enemy->_HomieLayer = kMemberMask;
        enemy->_Renderer = {MakePart(model, "Body"), MakePart(model, "Head")};
        enemy->_BaseMat = baseMat;
        root->SetActive(true);
        return enemy;
    }

    // The leader as in the game: engagement within 0.45, rings of 6 at 0.07, the building and
    // cash layers, and a collect controller dropping loot (the bill prefab) that flies into
    // the player's own receiver.
    Runtime::BossController* MakeBoss(const engine::Vector3& position = {0, 0, 0}) {
        // The leader is still inactive on return, so a test can replace these values before
        // Activate. The ring test, for one, swaps 6 slots at 0.07 for 4 at 0.3.
        auto* boss = MakeLeader<Runtime::BossController>(position);
        boss->_EnemyLayer = kEnemyMask;
        boss->_BuildingLayer = kBuildingMask;
        boss->_DropMoneyLayer = kCashMask;
        boss->_AttackRange = 0.45f;
        boss->_HomieAttackRange = 0.07f;
        boss->_SurroundMax = 6;
        // Loot flies to _ItemReceiver, which is set to the leader's transform below, so the
        // receiver sits on that same object.
        leaderObject->AddComponent<Runtime::DropMoneyReceiver>();
        auto* collectorGo = engine::GameObject::Create("Collector", leaderObject->transform());
        auto* collector = collectorGo->AddComponent<Runtime::Collecting3DEffectController>();
        collector->_CollectItemType = Runtime::CollectItemType::PICKUP;
        collector->_ItemReceiver = leaderObject->transform();
        collector->_PopPosition = collectorGo->transform();
        collector->_ItemPrefab.prefab = BillPrefab();
        collector->_RisePara = 0.1f;
        // How far from the drop point a piece comes to rest. The cash tests depend on it: one
        // measures the 0.06, another sets 0 so that pieces land on exact points.
        collector->_DispersePara = 0.06f;
        collector->_ParabolaHeightPercent = 0.5f;
        collector->_ParabolaDuration = 0.4f;
        boss->_CollectingEffectController = collector;
        // Has no parent, so cash lying under it stays on the ground while the collector moves
        // along with the leader.
        auto* cashParent = engine::GameObject::Create("DropMoneyParent");
        Runtime::SceneObjectManager::Instance()->_DropMoneyParent = cashParent->transform();
        return boss;
    }

    // A loot bill: an UPANDMOVETO piece with a mesh and a box collider on the cash layer.
    std::shared_ptr<engine::Prefab> BillPrefab() {
        // The JSON has to be written before Load can find it under the same path. The collider is
        // on the layer that the boss's _DropMoneyLayer mask selects, and as a trigger it does not
        // block his way.
        tables.WriteJson("Prefabs/Test/Bill", R"({
            "name": "Bill", "layer": 14,
            "components": [
                {"type": "MeshFilter", "primitive": "Cube"}, {"type": "MeshRenderer"},
                {"type": "BoxCollider", "size": [0.02, 0.006, 0.012], "isTrigger": true},
                {"type": "Collecting3DAnimation", "_AnimatinType": 0, "_MoveUpFactor": 0.02, "_AnimationSpeed": 3,
                 "_Mesh": {"ref": ""}}
            ]})");
        return engine::Resources::Load<engine::Prefab>("Prefabs/Test/Bill");
    }

    // The window manager over five layer canvases.
    Runtime::UIManager* MakeUIManager() {
        auto* root = engine::GameObject::Create("UIRoot");
        // Off while the canvases are made, so the manager wakes with _CanvasRefs complete.
        root->SetActive(false);
        auto* manager = root->AddComponent<Runtime::UIManager>();
        for (int layer = 0; layer < Runtime::UILayer::COUNT; ++layer) {
            // Created detached so that it gets a RectTransform from the start, then hung under the
            // root. Adding them in loop order makes the index in _CanvasRefs equal to the layer
            // number.
            engine::GameObject* go = engine::GameObject::CreateDetached("Layer" + std::to_string(layer),
                                                                        std::make_unique<engine::RectTransform>());
            engine::GameObject::PlaceDetached(go, root, nullptr);
            manager->_CanvasRefs.push_back(go->AddComponent<engine::Canvas>());
        }
        root->SetActive(true);
        return manager;
    }

    // Hands out a borrowed pointer, good for as long as the character exists.
    static engine::Animator* AnimatorOf(Runtime::HomieController* m) { return m->_AnimHomie.get(); }
    static engine::Animator* AnimatorOf(Runtime::EnemyController* e) { return e->_AnimEnemy.get(); }
    // Read from the upgrade data, not by counting the boids in the flock.
    static int MemberCount() { return Data::Manager::UpgradeDataManager::Instance().GetHQMemberInfo().first; }

    // Declared before app, so the tables are in place before the app is built and outlast it when
    // the test ends.
    CombatTables tables;
    engine::HeadlessApp app;
    // Holds the texts of Error and Exception messages; other log types are dropped.
    std::vector<std::string> errors;
    int logToken = 0;
    std::shared_ptr<engine::Material> baseMat;
    // This and the pointers below are null until MakeLeader fills them. They are borrowed: the
    // fixture does not delete what they point to.
    engine::GameObject* memberTemplate = nullptr;
    engine::GameObject* leaderObject = nullptr;
    engine::Component* controller = nullptr;
    Runtime::BoidManager* flock = nullptr;
    TestJoystick* joystick = nullptr;
};

}  // namespace combattest
