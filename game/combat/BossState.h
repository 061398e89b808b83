#pragma once
// Animation states of the gang leader; every state but Idle has a boolean parameter.
namespace Runtime {

enum class BossState {
    Idle = 0,
    Running = 1,
    Cheering = 2,
    Command = 3,
};

}  // namespace Runtime
