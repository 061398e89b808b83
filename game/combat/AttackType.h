#pragma once
// How a member or an enemy fights; the weapon item ids 10001, 10002 and 10003 map to the last
// three.
namespace Runtime {

enum class AttackType {
    Empty = 0,
    Punch = 1,
    Knife = 2,
    Gun = 3,
};

}  // namespace Runtime
