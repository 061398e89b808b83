#include "game/ui/TransitionButton.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"

ENGINE_REGISTER_COMPONENT(Runtime::TransitionButton)

namespace Runtime {

void TransitionButton::OnPointerClick(engine::PointerEventData& e) {
    if (IsInteractable() && _PunchScale != 0 && _PunchDuration > 0) {
        // A pulse that starts while one plays starts from the scale at rest, not a swollen one.
        if (punch_ && punch_->IsActive())
            punch_->Complete();
        else
            restScale_ = transform()->localScale();
        transform()->SetLocalScale(restScale_);
        punch_ = engine::Tweens::DOPunchScale(transform(), restScale_ * _PunchScale, _PunchDuration, 6, 0.5f);
        punch_->SetUpdate(true)->SetTarget(gameObject());
    }
    engine::Button::OnPointerClick(e);
}

void TransitionButton::OnDestroy() {
    if (punch_) punch_->Kill();
    punch_.reset();
}

}  // namespace Runtime
