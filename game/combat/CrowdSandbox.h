#pragma once
// Starts the crowd sandbox scene the way the screens start a level (StartLevel), with a plain
// floor for a level: loads its graph, then wires the player object found by name (joystick,
// camera follower, the floor's birth points) and fills its flock to `_Members`. It sits with the
// fight sandbox, beside the one function that starts every level.
#include <string>

#include "engine/core/Behaviour.h"

namespace Runtime {

class CrowdSandbox : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_GraphName", _GraphName);
        v("_PlayerName", _PlayerName);
        v("_Members", _Members);
        v("_LevelName", _LevelName);
    }

    std::string _GraphName = "SandboxGraph";
    std::string _PlayerName = "Player";
    int _Members = 20;
    // The level object whose "BirthPoints" children become the flock's spawn anchors.
    std::string _LevelName = "SandboxLevel";

    // A crowd size that replaces `_Members` of every sandbox from now on (the command line's
    // --members); below 0, each keeps its own.
    static void SetMembersOverride(int members) { membersOverride_ = members; }

    void Awake() override;
    void Start() override;

private:
    static inline int membersOverride_ = -1;
};

}  // namespace Runtime
