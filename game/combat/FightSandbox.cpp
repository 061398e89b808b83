/*
 * Prepares a fight scene in two stages. Awake sets the frame limit and loads the graph; Start then
 * finds the scene's objects by name and passes them to StartLevel as one plan.
 */
#include "game/combat/FightSandbox.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/combat/LevelStart.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/SandboxJoystick.h"

namespace Runtime {

void FightSandbox::Awake() {
    previousMaxStep = engine::Time::maximumDeltaTime();
    if (_MaxFrameStep > 0) engine::Time::SetMaximumDeltaTime(_MaxFrameStep);
    // Before any member spawns: the flock places its members on the graph's nodes.
    AIManager::Instance()->LoadLevelGraph(_GraphName);
}

void FightSandbox::OnDestroy() {
    // Tests the same condition as Awake, so a limit the sandbox did not set is not overwritten.
    if (_MaxFrameStep > 0) engine::Time::SetMaximumDeltaTime(previousMaxStep);
}

void FightSandbox::Start() {
    engine::GameObject* level = engine::GameObject::Find(_LevelName);
    // Without the level object nothing is started, whereas a missing player is logged and the plan
    // goes on with a null player.
    if (level == nullptr) {
        engine::Log::Error("FightSandbox: no level object \"" + _LevelName + "\" in the scene");
        return;
    }
    LevelStart plan;
    plan.level = level;
    plan.player = engine::GameObject::Find(_PlayerName);
    if (plan.player == nullptr)
        engine::Log::Error("FightSandbox: no player object \"" + _PlayerName + "\" in the scene");
    plan.joystick = SandboxJoystick::SteeringFor(*this);
    plan.camera = engine::Camera::main();
    plan.cameraKeepsOffset = true;
    plan.members = _Members;
    // The result is checked because an object of the right name may still lack its
    // LevelController.
    if (StartLevel(plan).level == nullptr)
        engine::Log::Error("FightSandbox: level \"" + _LevelName + "\" has no LevelController");
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::FightSandbox)
