#pragma once
// A fill bar: a filler (a filled-type image, or a stretched one that is resized), an optional
// flag travelling with the fill end and an optional percentage label; a second filler shows a
// pending change. The filler's rect is laid against the bar's own rect, inset by _Padding.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace Runtime {

enum class FlagAxis { X = 0, Y = 1, ReverseX = 2, ReverseY = 3 };

class ProgressBar : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Image> _Filler;
    engine::Ref<engine::Image> _DeltaFiller;
    engine::Ref<engine::Transform> _Flag;
    engine::Ref<engine::Text> _Label;
    float fillAmount = 0;
    float deltaFillAmount = 0;
    FlagAxis _Axis = FlagAxis::X;
    engine::Vector2 _Padding;

    template <class V>
    void Reflect(V& v) {
        v("_Filler", _Filler);
        v("_DeltaFiller", _DeltaFiller);
        v("_Flag", _Flag);
        v("_Label", _Label);
        v("fillAmount", fillAmount);
        v("deltaFillAmount", deltaFillAmount);
        v("_Axis", _Axis);
        v("_Padding", _Padding);
    }

    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float p) { UpdateFill(p); }
    float DeltaFillAmount() const { return deltaFillAmount; }
    void SetDeltaFillAmount(float p) { UpdateDeltaFill(p); }
    engine::Transform* Flag() const { return _Flag.get(); }

    // Clamps to [0, 1] and lays out the filler, the flag and the label.
    void UpdateFill(float p);
    // The same for the delta filler; no flag, no label.
    void UpdateDeltaFill(float p);

private:
    engine::Vector2 Size() const;
    // Resizes a stretched filler to the fill; the reversed axes are left to the caller.
    void LayFiller(engine::Image* filler, float fill, bool fromEnd) const;
};

}  // namespace Runtime
