/*
 * Flashes a character by switching the alpha of its materials' rim colour between 1 and 0 in a
 * timed tween sequence. Start repeats the blink, Hit does it once, and both end with the rim off.
 */
#include "game/combat/DieFlash.h"

#include "engine/tween/Tween.h"

namespace Runtime {

namespace {
const std::string kRimColor = "_RimColor";
}

// The colour is read first and only its alpha replaced, so each material keeps its own rim tint.
// Empty renderer and material slots are skipped.
void DieFlash::SetRimAlpha(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, float alpha) {
    for (const auto& ref : renderers) {
        engine::MeshRenderer* renderer = ref.get();
        if (renderer == nullptr) continue;
        for (const auto& material : renderer->materials()) {
            if (!material) continue;
            engine::Color rim = material->GetColor(kRimColor);
            rim.a = alpha;
            material->SetColor(kRimColor, rim);
        }
    }
}

void DieFlash::Start(const engine::Object* owner, const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                     const std::shared_ptr<engine::Material>& baseMat) {
    // The base material serves only as a switch here: without one there is no flash.
    if (!baseMat) return;
    // The renderers are held weakly: a part destroyed mid-flash is skipped.
    auto seq = engine::Tweens::NewSequence();
    // The list is captured by copy, because the callbacks run after this call has returned.
    seq->AppendCallback([renderers] { SetRimAlpha(renderers, 1); })
        ->AppendInterval(kHalfPeriod)
        ->AppendCallback([renderers] { SetRimAlpha(renderers, 0); })
        ->AppendInterval(kHalfPeriod);
    seq->SetLoops(kBlinks);
    if (owner) seq->SetTarget(owner);
}

void DieFlash::Hit(const engine::Object* owner, const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                   const std::shared_ptr<engine::Material>& baseMat) {
    if (!baseMat) return;
    auto seq = engine::Tweens::NewSequence();
    seq->AppendCallback([renderers] { SetRimAlpha(renderers, 1); })
        ->AppendInterval(kHitFlash)
        ->AppendCallback([renderers] { SetRimAlpha(renderers, 0); });
    if (owner) seq->SetTarget(owner);
}

}  // namespace Runtime
