/*
 * Prepares the sandbox in two stages that depend on their order. Awake loads the graph, and Start
 * then finds the player and connects whichever of the leader, camera follower and flock components
 * it carries. A missing player ends Start with an error, while a missing component only skips its
 * own part, and filling the flock comes last.
 */
#include "game/crowd/CrowdSandbox.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/CameraFollow.h"
#include "game/crowd/SandboxJoystick.h"
#include "game/crowd/SimpleCharacterController.h"

namespace Runtime {

void CrowdSandbox::Awake() {
    // Before any member spawns: the flock places its members on the graph's nodes.
    AIManager::Instance()->LoadLevelGraph(_GraphName);
}

void CrowdSandbox::Start() {
    engine::GameObject* player = engine::GameObject::Find(_PlayerName);
    if (player == nullptr) {
        engine::Log::Error("CrowdSandbox: no player object \"" + _PlayerName + "\" in the scene");
        return;
    }
    if (auto* leader = player->GetComponent<SimpleCharacterController>()) {
        // The HUD's on-screen joystick when the scene has one, else the sandbox's own steering.
        if (auto* hud = engine::Object::FindObjectOfType<engine::Joystick>())
            leader->SetJoyStick(hud);
        else if (auto* joystick = GetComponent<SandboxJoystick>())
            leader->SetJoyStick(joystick);
    }
    if (auto* follow = player->GetComponent<CameraFollow>()) {
        if (engine::Camera* cam = engine::Camera::main()) {
            follow->SetCameraToFollow(cam);
            // The offset is taken from how the scene places the two: a camera at (0, 10, -8) and a
            // player at (0, 0, 2) give (0, 10, -10).
            follow->SetOriginPos(cam->transform()->position() - player->transform()->position());
            follow->SetIsFollowing(true);
        }
    }
    auto* flock = player->GetComponent<BoidManager>();
    if (flock == nullptr) return;
    if (engine::GameObject* level = engine::GameObject::Find(_LevelName)) {
        if (engine::Transform* points = level->transform()->Find("BirthPoints")) {
            // Cleared only once the level's own points are found, so otherwise the flock keeps the
            // anchors it already had.
            flock->_BirthPoints.clear();
            for (int i = 0; i < points->childCount(); ++i) flock->_BirthPoints.push_back(points->GetChild(i));
        }
    }
    // An override of 0 still counts and asks for an empty flock.
    flock->AddBoidsUntil(membersOverride_ >= 0 ? membersOverride_ : _Members);
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::CrowdSandbox)
