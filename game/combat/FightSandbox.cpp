/*
 * Prepares a fight scene in two steps: Awake limits the frame step and loads the graph, then Start
 * finds the level and the player by name and connects them through SceneObjectManager. The flock
 * is filled after both are registered, and the arrow is set last. A missing level or player object
 * ends the setup with an error, while missing optional components are skipped.
 */
#include "game/combat/FightSandbox.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/combat/BossController.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/CameraFollow.h"
#include "game/crowd/SandboxJoystick.h"

namespace Runtime {

void FightSandbox::Awake() {
    previousMaxStep = engine::Time::maximumDeltaTime();
    if (_MaxFrameStep > 0) engine::Time::SetMaximumDeltaTime(_MaxFrameStep);
    // Before any member spawns: the flock places its members on the graph's nodes.
    AIManager::Instance()->LoadLevelGraph(_GraphName);
}

// Repeats the test from Awake, so _MaxFrameStep must stay on the same side of zero in between for
// the old limit to be put back.
void FightSandbox::OnDestroy() {
    if (_MaxFrameStep > 0) engine::Time::SetMaximumDeltaTime(previousMaxStep);
}

void FightSandbox::Start() {
    SceneObjectManager* registry = SceneObjectManager::Instance();
    engine::GameObject* level = engine::GameObject::Find(_LevelName);
    if (level == nullptr) {
        engine::Log::Error("FightSandbox: no level object \"" + _LevelName + "\" in the scene");
        return;
    }
    // A level without its controller is reported, but the setup goes on to the player and the
    // flock.
    if (auto* controller = level->GetComponent<LevelController>()) {
        registry->SetCurLevel(controller);
        controller->SetIsClear(false);
    } else {
        engine::Log::Error("FightSandbox: level \"" + _LevelName + "\" has no LevelController");
    }
    if (engine::Transform* parent = level->transform()->Find("DropMoneyParent")) registry->_DropMoneyParent = parent;

    engine::GameObject* player = engine::GameObject::Find(_PlayerName);
    if (player == nullptr) {
        engine::Log::Error("FightSandbox: no player object \"" + _PlayerName + "\" in the scene");
        return;
    }
    registry->SetCurPlayerGO(player);
    auto* leader = player->GetComponent<BossController>();
    if (leader != nullptr) {
        // A joystick found in the scene wins; the SandboxJoystick on this object is used only when
        // there is none.
        if (auto* hud = engine::Object::FindObjectOfType<engine::Joystick>())
            leader->SetJoyStick(hud);
        else if (auto* joystick = GetComponent<SandboxJoystick>())
            leader->SetJoyStick(joystick);
    }
    if (auto* follow = player->GetComponent<CameraFollow>()) {
        if (engine::Camera* cam = engine::Camera::main()) {
            follow->SetCameraToFollow(cam);
            // The follow offset is taken from the scene: a camera at (0, 10, -8) and a player at
            // (0, 0, 2) give (0, 10, -10).
            follow->SetOriginPos(cam->transform()->position() - player->transform()->position());
            follow->SetIsFollowing(true);
        }
    }
    if (auto* flock = player->GetComponent<BoidManager>()) {
        if (engine::Transform* points = level->transform()->Find("BirthPoints")) {
            // The level's points replace those the flock came with, and must be in place before
            // AddBoidsUntil. A level without BirthPoints leaves the list as it is.
            flock->_BirthPoints.clear();
            for (int i = 0; i < points->childCount(); ++i) flock->_BirthPoints.push_back(points->GetChild(i));
        }
        flock->AddBoidsUntil(_Members);
    }
    if (leader != nullptr) leader->SetArrowTarget();
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::FightSandbox)
