#pragma once
// What the character controller reads from an input widget: a horizontal and a vertical value,
// each in [-1, 1]. The on-screen joystick of the HUD implements it.
namespace Runtime {

class IJoystick {
public:
    virtual ~IJoystick() = default;
    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;
};

}  // namespace Runtime
