#pragma once
// A window's show and hide animation, configured per window in its prefab: a fade of the
// window's canvas group and a scale of its target (both on by default). Turning it on plays the
// show and reports OnTurnedOn at its end; turning it off plays the hide and reports OnTurnedOff.
// A turn in the other direction while one plays takes over from where the window stands.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace Runtime {

class WindowTransition : public engine::MonoBehaviour {
public:
    float _ShowDuration = 0.25f;
    float _HideDuration = 0.2f;
    bool _Fade = true;
    bool _Scale = true;
    // Scale a show starts from and a hide ends at.
    float _ShowFromScale = 0.85f;
    float _HideToScale = 0.85f;
    engine::Ease _ShowEase = engine::Ease::OutBack;
    engine::Ease _HideEase = engine::Ease::InQuad;
    // Windows animate on the real clock, so slow motion and pauses do not hold them up.
    bool _IgnoreTimeScale = true;
    // What scales; the own transform when unset.
    engine::Ref<engine::Transform> _Target;
    engine::EventList OnTurnedOn;
    engine::EventList OnTurnedOff;

    template <class V>
    void Reflect(V& v) {
        v("_ShowDuration", _ShowDuration);
        v("_HideDuration", _HideDuration);
        v("_Fade", _Fade);
        v("_Scale", _Scale);
        v("_ShowFromScale", _ShowFromScale);
        v("_HideToScale", _HideToScale);
        v("_ShowEase", _ShowEase);
        v("_HideEase", _HideEase);
        v("_IgnoreTimeScale", _IgnoreTimeScale);
        v("_Target", _Target);
        v("OnTurnedOn", OnTurnedOn);
        v("OnTurnedOff", OnTurnedOff);
    }

    enum class State { Off, TurningOn, On, TurningOff };

    void TurnOn();
    void TurnOff();
    State state() const { return state_; }
    bool IsOn() const { return state_ == State::On || state_ == State::TurningOn; }
    bool IsPlaying() const { return state_ == State::TurningOn || state_ == State::TurningOff; }

    void OnDestroy() override;

private:
    engine::Transform* Target() const;
    engine::CanvasGroup* Group() const;
    // Plays from the current look to the given one; `done` runs at the end.
    void Play(float toAlpha, float toScale, float duration, engine::Ease ease, State final);

    State state_ = State::Off;
    engine::TweenPtr tween_;
};

}  // namespace Runtime
