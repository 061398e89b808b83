#pragma once
// A full-screen effect that covers the screen, calls onInterval while covered and onComplete at
// the end.
#include <functional>

namespace Runtime {

class IWindowTransition {
public:
    virtual ~IWindowTransition() = default;
    virtual void Display(std::function<void()> onComplete, std::function<void()> onInterval) = 0;
};

}  // namespace Runtime
