/*
 * Prepares the sandbox in two steps: Awake loads the graph, then Start finds the scene objects by
 * name and passes them to StartLevel as one plan.
 */
#include "game/combat/CrowdSandbox.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/combat/LevelStart.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/SandboxJoystick.h"

namespace Runtime {

void CrowdSandbox::Awake() {
    // Before any member spawns: the flock places its members on the graph's nodes.
    AIManager::Instance()->LoadLevelGraph(_GraphName);
}

void CrowdSandbox::Start() {
    LevelStart plan;
    plan.level = engine::GameObject::Find(_LevelName);
    plan.player = engine::GameObject::Find(_PlayerName);
    // Only a missing player stops the start; a level that is not found goes into the plan as null.
    if (plan.player == nullptr) {
        engine::Log::Error("CrowdSandbox: no player object \"" + _PlayerName + "\" in the scene");
        return;
    }
    plan.joystick = SandboxJoystick::SteeringFor(*this);
    plan.camera = engine::Camera::main();
    plan.cameraKeepsOffset = true;
    // An override of 0 counts and asks for no members; only a negative one falls back to the
    // scene's number.
    plan.members = membersOverride_ >= 0 ? membersOverride_ : _Members;
    StartLevel(plan);
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::CrowdSandbox)
