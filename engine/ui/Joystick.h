#pragma once
// The on-screen joystick: a touch area; the stick appears where the thumb comes down (or stays
// fixed), follows it up to its radius, and reports a horizontal and a vertical value in [-1, 1].
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

// Anything that steers with a horizontal and a vertical value in [-1, 1].
class IAxisInput {
public:
    virtual ~IAxisInput() = default;
    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;
};

enum class JoystickType { Fixed = 0, Floating = 1 };

class Joystick : public MonoBehaviour,
                 public IAxisInput,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
public:
    JoystickType joystickType = JoystickType::Floating;
    // Canvas units from the centre to the rim.
    float handleRange = 1;
    // Offsets below this fraction read as zero.
    float deadZone = 0;
    // Maps the offset (fraction of the rim, 0..1) to the strength reported (0..1), so a short
    // drag can already give full strength. Without keys the strength is the offset itself.
    AnimationCurve response;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    bool hideWhenReleased = true;
    // While no finger holds it, the keyboard's axes steer (desktop play).
    bool keyboardFallback = true;

    template <class V>
    void Reflect(V& v) {
        v("joystickType", joystickType);
        v("handleRange", handleRange);
        v("deadZone", deadZone);
        v("response", response);
        v("background", background);
        v("handle", handle);
        v("hideWhenReleased", hideWhenReleased);
        v("keyboardFallback", keyboardFallback);
    }

    float Horizontal() const override;
    float Vertical() const override;
    Vector2 Direction() const { return Vector2(Horizontal(), Vertical()); }
    bool held() const { return held_; }

    void Start() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

private:
    float Radius() const;
    Vector2 ToLocal(const Vector2& screen) const;
    Vector2 input_;
    Vector2 centre_;  // in the area's local space
    bool held_ = false;
};

}  // namespace engine
