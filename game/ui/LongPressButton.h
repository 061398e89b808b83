#pragma once
// A button that tells a click from a long press. A press shorter than _HoldTime is a click on
// release; a longer one gives a long press at _HoldTime and, when _Repeating, every
// _DetectionInt after it, and no click. Leaving the button cancels the pending long press but a
// later release still clicks when none fired.
#include "engine/core/EventList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace Runtime {

class LongPressButton : public engine::Selectable {
public:
    enum class State { Released, Pressed, Holding };

    float _HoldTime = 1;
    float _DetectionInt = 0.5f;
    bool _Repeating = true;
    bool isHolding = false;
    engine::EventList onClick;
    engine::EventList onLongPress;

    template <class V>
    void Reflect(V& v) {
        ReflectSelectable(v);
        v("_HoldTime", _HoldTime);
        v("_DetectionInt", _DetectionInt);
        v("_Repeating", _Repeating);
        v("onClick", onClick);
        v("onLongPress", onLongPress);
    }

    State state() const;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnLongPress();

protected:
    void OnDisable() override;

private:
    bool down_ = false;
};

}  // namespace Runtime
