#pragma once
// How a level starts, wherever it starts: the home screen (the first level of a run), the
// level-complete screen (the next one) and the two sandbox scenes all call StartLevel, which
// works in one order: the level becomes the current, not yet cleared level; its path-finding
// graph is in before any member is placed on it; then the player becomes the current player,
// takes the joystick, the camera follows it, the crew is filled or regrouped and the leader's
// arrow points at its first target. A plan says where each part comes from.
#include <string>

#include "engine/math/Vector3.h"
#include "game/data/LevelCSVAutoModel.h"
#include "game/platform/AnalyticsSdk.h"

namespace engine {
class Camera;
class Component;
class GameObject;
}  // namespace engine

namespace Runtime {

class LevelController;

struct LevelStart {
    // The level: a row of the level table, whose "Levels/" + prefab is opened on the world layer
    // keeping its placement (a level of the game: its start is reported for the saved GameLv and
    // its map is the graph); else an object already in the scene. A level with a LevelController
    // becomes the current level, not yet cleared; its "DropMoneyParent" child, if any, becomes
    // the parent of dropped cash and its "BirthPoints" children, if any, the crew's birth points.
    const Data::AutoCSV::LevelCSVAutoModel* row = nullptr;
    engine::GameObject* level = nullptr;
    // The graph when there is no row; empty when it is loaded already (a scene's flock spawns
    // its own members in Start, so the sandboxes load theirs from Awake).
    std::string graph;
    // The player: opened as "Player" on the world layer with local placement, only once the graph
    // is in (its members are born on the graph's nodes); else this object; else the current
    // player. It becomes the current player of a level of the game (a row or a LevelController).
    bool openPlayer = false;
    engine::GameObject* player = nullptr;
    // Steering for the leader; none keeps the one it has.
    engine::Component* joystick = nullptr;
    // The camera that follows the player, from where it stands now, or at its present offset to
    // the player when `cameraKeepsOffset`; none leaves the camera alone.
    engine::Camera* camera = nullptr;
    bool cameraKeepsOffset = false;
    // The crew: filled up to this many members; below zero, the crew regroups around the leader
    // at the start position instead.
    int members = -1;
};

struct StartedLevel {
    LevelController* level = nullptr;      // none when the level has no LevelController
    engine::GameObject* player = nullptr;  // none when there is no player to start with
};

// Where every level starts the leader, and where the back-to-headquarters button brings him.
inline const engine::Vector3 kLevelStartPosition{0, 2, 0};

StartedLevel StartLevel(const LevelStart& plan);

// The level row of the saved game level: id ((GameLv - 1) mod rows) + 1.
const Data::AutoCSV::LevelCSVAutoModel& CurrentLevelConfig();
// "Levels/" + the row's prefab, the name its level object is opened and closed by.
std::string LevelObjectName(const Data::AutoCSV::LevelCSVAutoModel& row);
// A progression event "Level" with the game level as its name.
void ReportLevel(Modules::Utilities::ProgressionStatus status, int gameLv);
// The leader points his arrow again, stands at the start position and the crew regroups
// around him.
void RegroupAtStart(engine::GameObject* player);

}  // namespace Runtime
