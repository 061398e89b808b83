/*
 * Turns a plan into a running level: helpers fetch the level and player objects, and StartLevel
 * wires them to the registry, the joystick, the camera and the flock. Components an object lacks
 * are skipped, so one path serves both a full game level and a bare sandbox floor. The result is
 * filled in as steps succeed, and a null player in it tells the caller that the start stopped
 * early. RegroupAtStart is the last step of a plan without a crew size and can also be called
 * alone.
 */
#include "game/combat/LevelStart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/combat/BossController.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/CameraFollow.h"
#include "game/crowd/SimpleCharacterController.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"

namespace Runtime {

using Data::DBCollection::CommonDataCollection;

namespace {

const char* const kPlayerId = "Player";

// The level object of the plan, opened from its row when it has one.
engine::GameObject* LevelObject(const LevelStart& plan) {
    // A row takes precedence: plan.level is ignored when both are given.
    if (plan.row == nullptr) return plan.level;
    const std::string name = LevelObjectName(*plan.row);
    engine::GameObject* go = UIManager::Instance()->OpenSceneObject(name, UILayer::DEFAULT, true);
    // A missing LevelController is only logged; the object is still returned, so its BirthPoints
    // child can still serve the crew.
    if (go == nullptr)
        engine::Log::Error("Level start: level \"" + name + "\" of level row " + std::to_string(plan.row->id) +
                           " cannot be opened");
    else if (go->GetComponent<LevelController>() == nullptr)
        engine::Log::Error("Level start: level \"" + name + "\" of level row " + std::to_string(plan.row->id) +
                           " has no LevelController");
    return go;
}

engine::GameObject* PlayerObject(const LevelStart& plan) {
    if (!plan.openPlayer) return plan.player != nullptr ? plan.player : SceneObjectManager::Instance()->CurPlayerGO();
    engine::GameObject* player = UIManager::Instance()->OpenSceneObject(kPlayerId, UILayer::DEFAULT, false);
    if (player == nullptr)
        engine::Log::Error("Level start: the player object \"" + std::string(kPlayerId) + "\" cannot be opened");
    return player;
}

}  // namespace

StartedLevel StartLevel(const LevelStart& plan) {
    StartedLevel started;
    engine::GameObject* level = LevelObject(plan);
    started.level = level != nullptr ? level->GetComponent<LevelController>() : nullptr;
    // A floor without a LevelController (the crowd sandbox's) is no level of the game: nothing
    // of it is registered.
    const bool gameLevel = plan.row != nullptr || started.level != nullptr;
    if (started.level != nullptr) {
        SceneObjectManager* registry = SceneObjectManager::Instance();
        registry->SetCurLevel(started.level);
        started.level->SetIsClear(false);
        if (engine::Transform* parent = level->transform()->Find("DropMoneyParent"))
            registry->_DropMoneyParent = parent;
    }
    // Counted before the graph and the player are tried, so a start that returns early below has
    // already been reported.
    if (plan.row != nullptr) ReportLevel(Modules::Utilities::ProgressionStatus::Start, CommonDataCollection::GameLv());

    const std::string& graph = plan.row != nullptr ? plan.row->map : plan.graph;
    const bool graphIn = graph.empty() || AIManager::Instance()->LoadLevelGraph(graph);
    // A player still to be opened needs the graph for its members, so a failed load ends the start
    // here with the level set and no player; a player already in the scene carries on.
    if (!graphIn && plan.openPlayer) return started;

    engine::GameObject* player = PlayerObject(plan);
    if (player == nullptr) return started;
    started.player = player;
    if (gameLevel) SceneObjectManager::Instance()->SetCurPlayerGO(player);
    if (plan.joystick != nullptr) {
        if (auto* controller = player->GetComponent<SimpleCharacterController>())
            controller->SetJoyStick(plan.joystick);
    }
    if (engine::Camera* camera = plan.camera) {
        if (auto* follow = player->GetComponent<CameraFollow>()) {
            follow->SetCameraToFollow(camera);
            const engine::Vector3 at = camera->transform()->position();
            // The offset has to be taken before RegroupAtStart moves the player below. With the
            // camera at (0, 12, -8) and the player at (0, 2, 0), keeping the offset passes (0, 10,
            // -8); otherwise the camera's own position is passed.
            follow->SetOriginPos(plan.cameraKeepsOffset ? at - player->transform()->position() : at);
            follow->SetIsFollowing(true);
        }
    }
    if (auto* flock = player->GetComponent<BoidManager>()) {
        if (engine::Transform* points = level != nullptr ? level->transform()->Find("BirthPoints") : nullptr) {
            // Without a BirthPoints child the flock keeps the points it has. The swap comes before
            // the fill so that new members find this level's points.
            flock->_BirthPoints.clear();
            for (int i = 0; i < points->childCount(); ++i) flock->_BirthPoints.push_back(points->GetChild(i));
        }
        if (plan.members >= 0) flock->AddBoidsUntil(plan.members);
    }
    // Each branch sets the arrow once, since RegroupAtStart does it itself. A count of 0 is still
    // a fill, and leaves the leader where he stands.
    if (plan.members < 0) {
        RegroupAtStart(player);
    } else if (auto* leader = player->GetComponent<BossController>()) {
        leader->SetArrowTarget();
    }
    return started;
}

const Data::AutoCSV::LevelCSVAutoModel& CurrentLevelConfig() {
    return Data::AutoCSV::AutoCsvReaderManager::Instance().GetLevelConfig(CommonDataCollection::GameLv());
}

std::string LevelObjectName(const Data::AutoCSV::LevelCSVAutoModel& row) { return "Levels/" + row.prefab; }

void ReportLevel(Modules::Utilities::ProgressionStatus status, int gameLv) {
    Modules::Utilities::AnalyticsSdk::Instance().AddProgressionEvent(status, "Level", std::to_string(gameLv));
}

void RegroupAtStart(engine::GameObject* player) {
    if (player == nullptr) return;
    if (auto* leader = player->GetComponent<BossController>()) leader->SetArrowTarget();
    // The leader moves first because the crew gathers around him; in the other order it would
    // gather at his old place.
    player->transform()->SetPosition(kLevelStartPosition);
    if (auto* flock = player->GetComponent<BoidManager>()) flock->RelocateBoids();
}

}  // namespace Runtime
