/*
 * Turns a fraction into bar geometry. Both update methods clamp and store it, then either set the
 * fill amount of a filled-type image or have LayFiller resize the image's rect through its
 * offsets. The main fill also places the flag and rewrites the label. The bar's size is read
 * during each update, so a layout fits the size the bar had at that call.
 */
#include "game/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(Runtime::ProgressBar)
ENGINE_REGISTER_METHOD(Runtime::ProgressBar, UpdateFill)
ENGINE_REGISTER_METHOD(Runtime::ProgressBar, UpdateDeltaFill)

namespace Runtime {

engine::Vector2 ProgressBar::Size() const {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    return rt ? rt->size() : engine::Vector2(0, 0);
}

void ProgressBar::LayFiller(engine::Image* filler, float fill, bool fromEnd) const {
    auto* rt = filler ? dynamic_cast<engine::RectTransform*>(filler->transform()) : nullptr;
    if (rt == nullptr) return;
    const engine::Vector2 size = Size();
    const float w = size.x, h = size.y;
    const engine::Vector2 inset = _Padding;
    // The offsets below are measured from the bar's edges: a filler laid out against other
    // anchors (a centred one from a template) would come out with no width at all.
    if (rt->anchorMin != engine::Vector2(0, 0) || rt->anchorMax != engine::Vector2(1, 1)) rt->StretchToParent();
    if (fromEnd) {
        // Grows from the right end towards the left.
        rt->SetOffsetMax(engine::Vector2(-inset.x, -inset.y));
        // With w 200, fill 0.25 and inset 4 the left edge lands at 154 and the right at 196, so
        // the inset comes off both ends.
        rt->SetOffsetMin(engine::Vector2(w - w * fill + inset.x, inset.y));
        return;
    }
    if (_Axis == FlagAxis::X)
        rt->SetOffsetMax(engine::Vector2(w * fill - w - inset.x, -inset.y));
    else if (_Axis == FlagAxis::Y)
        rt->SetOffsetMax(engine::Vector2(-inset.x, h * fill - h - inset.y));
    else
        return;
    // Only X and Y get here; the reversed axes have already returned without offsets being set.
    rt->SetOffsetMin(inset);
}

void ProgressBar::UpdateFill(float p) {
    fillAmount = std::clamp(p, 0.0f, 1.0f);
    engine::Image* filler = _Filler.get();
    const bool filled = filler && filler->type == engine::ImageType::Filled;
    if (filled)
        filler->fillAmount = fillAmount;
    else
        LayFiller(filler, fillAmount, false);
    if (engine::Transform* flag = _Flag.get()) {
        if (filled && filler->fillMethod == engine::FillMethod::Radial360) {
            // A clockwise quarter fill gives -90 degrees, since positive z angles turn
            // counter-clockwise.
            const float turn = fillAmount * (filler->fillClockwise ? -360.0f : 360.0f);
            flag->SetLocalRotation(engine::Quaternion::Euler(engine::Vector3(0, 0, turn)));
        } else {
            // The position counts from the middle of the bar: at width 200, fill 0.25 gives x =
            // -50. The other coordinates are kept, and on a reversed axis the flag stays where it
            // is.
            const engine::Vector2 size = Size();
            engine::Vector3 lp = flag->localPosition();
            if (_Axis == FlagAxis::X)
                lp.x = size.x * fillAmount - size.x * 0.5f;
            else if (_Axis == FlagAxis::Y)
                lp.y = size.y * fillAmount - size.y * 0.5f;
            flag->SetLocalPosition(lp);
        }
    }
    // Whole percent, halves away from zero.
    if (engine::Text* label = _Label.get()) label->SetText(std::to_string(std::lround(fillAmount * 100.0f)) + "%");
}

void ProgressBar::UpdateDeltaFill(float p) {
    deltaFillAmount = std::clamp(p, 0.0f, 1.0f);
    engine::Image* filler = _DeltaFiller.get();
    if (filler == nullptr) return;
    // A filled-type image ignores _Axis here; for other images ReverseX alone selects the layout
    // that grows from the right end.
    if (filler->type == engine::ImageType::Filled)
        filler->fillAmount = deltaFillAmount;
    else
        LayFiller(filler, deltaFillAmount, _Axis == FlagAxis::ReverseX);
}

}  // namespace Runtime
