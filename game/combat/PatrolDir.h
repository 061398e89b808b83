#pragma once
// The axis of an enemy's patrol, named by the stored direction of its walk: UpDown along +z,
// LeftRight along -x. The first leg reverses it.
namespace Runtime {

enum class PatrolDir {
    UpDown = 0,
    LeftRight = 1,
};

}  // namespace Runtime
