/*
 * Runs a covering flash as one tween sequence on a canvas group's alpha, and switches that group's
 * input blocking on at the start and off at the end. Without a group both callbacks run
 * immediately, so a caller waiting on them still moves on.
 */
#include "game/ui/FlashTransition.h"

#include "engine/assets/Reflection.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(Runtime::FlashTransition)

namespace Runtime {

namespace {
engine::TweenPtr Fade(const engine::Ref<engine::CanvasGroup>& g, float to, float seconds) {
    return engine::Tweens::To([g] { return g ? g->alpha : 0.0f; },
                              [g](const float& a) {
                                  if (g) g->alpha = a;
                              },
                              to, seconds);
}
}  // namespace

void FlashTransition::Display(std::function<void()> onComplete, std::function<void()> onInterval) {
    engine::Ref<engine::CanvasGroup> mask = _Mask;
    if (!mask) {
        // Nothing to cover the screen with: the steps still happen, in order.
        if (onInterval) onInterval();
        if (onComplete) onComplete();
        return;
    }
    // The fade starts from the current alpha, so it is reset first. Input is blocked from here,
    // before anything is visible.
    mask->alpha = 0;
    mask->blocksRaycasts = true;
    mask->interactable = true;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(Fade(mask, 1, kFadeInSeconds))
        ->AppendCallback([onInterval] {
            if (onInterval) onInterval();
        })
        ->AppendInterval(kHoldSeconds)
        ->Append(Fade(mask, 0, kFadeOutSeconds))
        ->AppendCallback([mask, onComplete] {
            // Input is released before onComplete runs, and onComplete runs even if the mask has
            // gone by then.
            if (mask) {
                mask->blocksRaycasts = false;
                mask->interactable = false;
            }
            if (onComplete) onComplete();
        });
    seq->SetTarget(gameObject());
}

}  // namespace Runtime
