#pragma once
// Animation states of an enemy; every state but Idle and FightIdle has a boolean parameter.
// FightIdle is never entered.
namespace Runtime {

enum class EnemyState {
    Idle = 0,
    Walking = 1,
    Die = 2,
    Attack = 3,
    FightIdle = 4,
    BeAttack = 5,
};

}  // namespace Runtime
