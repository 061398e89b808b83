/*
 * Builds one tween sequence that closes two panels over the screen, holds, and opens them again,
 * with the callbacks placed between the steps. The panels are held by references that each tween
 * step checks, so one that disappears midway is skipped.
 */
#include "game/ui/CloudTransition.h"

#include "engine/assets/Reflection.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(Runtime::CloudTransition)

namespace Runtime {

namespace {

float Width(engine::Transform* t) {
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    // A transform that is not a RectTransform counts as zero wide, so its opening slide would end
    // at x 0.
    return rt ? rt->size().x : 0;
}

// A slide of the panel's local x, reading y and z as they stand when the slide starts.
engine::TweenPtr SlideX(const engine::Ref<engine::Transform>& panel, float x, float seconds) {
    return engine::Tweens::To([panel] { return panel ? panel->localPosition().x : 0.0f; },
                              [panel](const float& v) {
                                  if (!panel) return;
                                  // Read anew on each step, so only x is overwritten.
                                  engine::Vector3 lp = panel->localPosition();
                                  lp.x = v;
                                  panel->SetLocalPosition(lp);
                              },
                              x, seconds);
}

}  // namespace

void CloudTransition::Display(std::function<void()> onComplete, std::function<void()> onInterval) {
    engine::Ref<engine::Transform> left = _Left, right = _Right;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(SlideX(left, 0, kMoveSeconds))->Join(SlideX(right, 0, kMoveSeconds))->AppendInterval(kHoldSeconds);
    seq->AppendCallback([onInterval] {
        if (onInterval) onInterval();
    });
    // The widths are measured when Display is called: with panels 800 wide, left ends at -800 and
    // right at 800.
    seq->Append(SlideX(left, -Width(left.get()), kMoveSeconds))->Join(SlideX(right, Width(right.get()), kMoveSeconds));
    seq->AppendCallback([onComplete] {
        if (onComplete) onComplete();
    });
    seq->SetTarget(gameObject());
}

}  // namespace Runtime
