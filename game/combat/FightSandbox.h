#pragma once
// Sets up a fight level scene the way the home screen sets up a level: loads the level's
// graph, registers the level, the player object and the cash parent, wires the joystick and the
// camera follower, fills the flock to `_Members` at the level's birth points and points the
// leader's arrow at the first enemy.
#include <string>

#include "engine/core/Behaviour.h"

namespace Runtime {

class FightSandbox : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_GraphName", _GraphName);
        v("_PlayerName", _PlayerName);
        v("_LevelName", _LevelName);
        v("_Members", _Members);
    }

    std::string _GraphName = "FightGraph";
    std::string _PlayerName = "Player";
    // The level object: its LevelController, "BirthPoints" children and "DropMoneyParent".
    std::string _LevelName = "FightLevel";
    int _Members = 12;

    void Awake() override;
    void Start() override;
};

}  // namespace Runtime
