#pragma once
#include <functional>

namespace Runtime {

class Timer;

// Called with the timer that fired. The timer does not own what the callback refers to.
using TimerCallback = std::function<void(Timer*)>;

}  // namespace Runtime
