#pragma once
// A button that answers a press with a short pulse of its scale before its click handlers run.
// The pulse is set per button in its prefab; a zero strength turns it off.
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace Runtime {

class TransitionButton : public engine::Button {
public:
    float _PunchScale = 0.1f;
    float _PunchDuration = 0.2f;

    template <class V>
    void Reflect(V& v) {
        engine::Button::Reflect(v);
        v("_PunchScale", _PunchScale);
        v("_PunchDuration", _PunchDuration);
    }

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnDestroy() override;

private:
    engine::TweenPtr punch_;
    engine::Vector3 restScale_{1, 1, 1};
};

}  // namespace Runtime
