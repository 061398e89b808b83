#pragma once
// Starts a fight level scene the way the screens start a level (StartLevel): loads the level's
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
        v("_MaxFrameStep", _MaxFrameStep);
    }

    std::string _GraphName = "FightGraph";
    std::string _PlayerName = "Player";
    // The level object: its LevelController, "BirthPoints" children and "DropMoneyParent".
    std::string _LevelName = "FightLevel";
    int _Members = 12;
    // When above zero, the most game time one frame may take. On a renderer too slow for the
    // frame rate (a software renderer recording screenshots) the fight then runs slower instead
    // of in long steps, so frame N always shows the same moment. The old limit comes back when
    // the sandbox goes.
    float _MaxFrameStep = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    float previousMaxStep = 0;
};

}  // namespace Runtime
