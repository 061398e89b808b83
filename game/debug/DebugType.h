#pragma once
// The tabs of the debug console, in the order of their buttons.

namespace Runtime {

enum class DebugType {
    Console = 0,
    Memory = 1,
    DrawCall = 2,
    System = 3,
    Screen = 4,
    Quality = 5,
    Time = 6,
    Environment = 7
};

}  // namespace Runtime
