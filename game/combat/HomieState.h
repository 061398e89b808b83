#pragma once
// Animation states of a gang member; every state but Idle has a boolean animator parameter.
namespace Runtime {

enum class HomieState {
    Idle = 0,
    Running = 1,
    Cheering = 2,
    Attack = 3,
    Die = 4,
};

}  // namespace Runtime
