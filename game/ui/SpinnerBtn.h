#pragma once
// A needle that swings back and forth across a 60-degree arc (-30 to 30) and reports which of
// its options it points at: the arc is cut into equal sectors, -30 being option 0.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace Runtime {

enum class SpinnerBtnType { Rotational = 0, Linear = 1 };

class SpinnerBtn : public engine::MonoBehaviour {
public:
    static constexpr float kHalfArc = 30;

    // The own transform when unset.
    engine::Ref<engine::Transform> _Spinner;
    engine::Ref<engine::Transform> _Arrow;
    // Only their number counts.
    std::vector<engine::Ref<engine::Text>> _Options;
    float _Speed = 60;  // degrees per second
    SpinnerBtnType _BtnType = SpinnerBtnType::Rotational;
    float rotation = 0;
    bool isActive = false;
    bool isClockwise = true;
    int prevOption = 0;
    std::function<void(int)> onOptionSwitchListener;

    template <class V>
    void Reflect(V& v) {
        v("_Spinner", _Spinner);
        v("_Arrow", _Arrow);
        v("_Options", _Options);
        v("_Speed", _Speed);
        v("_BtnType", _BtnType);
    }

    float Rotation() const { return rotation; }
    void SetRotation(float d) { UpdateRotation(d); }

    void Awake() override;
    void Update() override;

    // Replaces the listener.
    void AddOnOptionSwitchListener(std::function<void(int)> listener) { onOptionSwitchListener = std::move(listener); }
    // Moves the needle; while swinging, a new option is reported to the listener.
    void UpdateRotation(float d);
    int GetOption() const;
    // Needle to the middle, then swinging.
    void Trigger();
    // Stops and returns the option pointed at.
    int Halt();
};

}  // namespace Runtime
