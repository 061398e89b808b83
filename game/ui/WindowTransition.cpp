/*
 * Runs a four-state show and hide animation on one tween. Turning on or off sets the passing state
 * and hands the end look to Play, which starts from the current look, and the finish step records
 * the resting state and raises the event.
 */
#include "game/ui/WindowTransition.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(Runtime::WindowTransition)
ENGINE_REGISTER_METHOD(Runtime::WindowTransition, TurnOn)
ENGINE_REGISTER_METHOD(Runtime::WindowTransition, TurnOff)

namespace Runtime {

engine::Transform* WindowTransition::Target() const { return _Target ? _Target.get() : transform(); }

engine::CanvasGroup* WindowTransition::Group() const { return GetComponent<engine::CanvasGroup>(); }

void WindowTransition::TurnOn() {
    // A repeated call while on or turning on neither restarts the animation nor raises the event
    // again.
    if (state_ == State::On || state_ == State::TurningOn) return;
    // From fully hidden the show starts at its own start look; a hide in progress is reversed
    // from where it stands.
    if (state_ == State::Off) {
        if (engine::CanvasGroup* g = Group(); g && _Fade) g->alpha = 0;
        if (_Scale) Target()->SetLocalScale(engine::Vector3(_ShowFromScale, _ShowFromScale, _ShowFromScale));
    }
    // Set before Play, which with a zero duration finishes at once; set afterwards, it would
    // overwrite On with TurningOn.
    state_ = State::TurningOn;
    Play(1, 1, _ShowDuration, _ShowEase, State::On);
}

void WindowTransition::TurnOff() {
    if (state_ == State::Off || state_ == State::TurningOff) return;
    state_ = State::TurningOff;
    Play(0, _HideToScale, _HideDuration, _HideEase, State::Off);
}

void WindowTransition::Play(float toAlpha, float toScale, float duration, engine::Ease ease, State final) {
    // Two live tweens would write the same alpha and scale, so the old one goes first.
    if (tween_) {
        tween_->Kill();
        tween_.reset();
    }
    engine::Ref<engine::CanvasGroup> group = _Fade ? Group() : nullptr;
    engine::Ref<engine::Transform> target = _Scale ? Target() : nullptr;
    const float fromAlpha = group ? group->alpha : toAlpha;
    const float fromScale = target ? target->localScale().x : toScale;
    engine::Ref<WindowTransition> self = this;
    auto finish = [self, final] {
        if (!self) return;
        // The tween and state are settled before the event, so a listener may turn the window the
        // other way without its new tween being cleared here.
        self->tween_.reset();
        self->state_ = final;
        (final == State::On ? self->OnTurnedOn : self->OnTurnedOff).Invoke();
    };
    if (duration <= 0) {
        if (group) group->alpha = toAlpha;
        if (target) target->SetLocalScale(engine::Vector3(toScale, toScale, toScale));
        finish();
        return;
    }
    tween_ =
        engine::Tweens::Float(0, 1, duration, [group, target, fromAlpha, toAlpha, fromScale, toScale, ease](float t) {
            // Alpha follows plain time and only scale is eased, as OutBack runs past 1: from 0.85
            // to 1, an eased value of 1.1 gives 1.015.
            if (group) group->alpha = std::clamp(fromAlpha + (toAlpha - fromAlpha) * t, 0.0f, 1.0f);
            if (target) {
                float s = fromScale + (toScale - fromScale) * engine::Evaluate(ease, t);
                target->SetLocalScale(engine::Vector3(s, s, s));
            }
        });
    tween_->SetEase(engine::Ease::Linear)->SetUpdate(_IgnoreTimeScale)->SetTarget(gameObject())->OnComplete(finish);
}

void WindowTransition::OnDestroy() {
    if (tween_) tween_->Kill();
    tween_.reset();
}

}  // namespace Runtime
