/*
 * Plays queued messages one after another. ShowToast only queues; LateUpdate takes a message when
 * nothing is playing, and PlayInAnim hands over to PlayOutAnim through a sequence callback.
 * isPlaying stays true from the first fade until the second completes, which keeps messages from
 * overlapping.
 */
#include "game/ui/Toast.h"

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(Runtime::Toast)
ENGINE_REGISTER_METHOD(Runtime::Toast, ShowToast)

namespace Runtime {

namespace {
engine::TweenPtr Fade(engine::CanvasGroup* group, float to, float seconds) {
    // The tween calls these lambdas on later frames, so each checks that the group still exists.
    engine::Ref<engine::CanvasGroup> g = group;
    return engine::Tweens::To([g] { return g ? g->alpha : 0.0f; },
                              [g](const float& a) {
                                  if (g) g->alpha = a;
                              },
                              to, seconds);
}
}  // namespace

void Toast::Awake() {
    // Newest first, no duplicates.
    msgPipeline = std::make_unique<Modules::Patterns::UniqueQueue<std::string>>(false);
}

engine::CanvasGroup* Toast::Group() {
    auto* g = GetComponent<engine::CanvasGroup>();
    // Adds the group on demand, so the prefab need not carry one.
    return g ? g : gameObject()->AddComponent<engine::CanvasGroup>();
}

void Toast::ShowToast(const std::string& content) {
    if (!msgPipeline) Awake();
    msgPipeline->Add(content);
}

void Toast::LateUpdate() {
    if (isPlaying || !msgPipeline || msgPipeline->Count() == 0) return;
    const std::string next = msgPipeline->Dequeue();
    if (engine::Text* text = _Content.get()) text->SetText(next);
    PlayInAnim();
}

void Toast::PlayInAnim() {
    isPlaying = true;
    engine::CanvasGroup* group = Group();
    // Starts invisible, because the fade runs from the current alpha.
    group->alpha = 0;
    engine::Ref<Toast> self = this;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(Fade(group, 1, kFadeSeconds))->AppendInterval(kHoldSeconds)->AppendCallback([self] {
        if (self) self->PlayOutAnim();
    });
    seq->SetTarget(gameObject());
    anim_ = seq;
}

void Toast::PlayOutAnim() {
    engine::Ref<Toast> self = this;
    auto fade = Fade(Group(), 0, kFadeSeconds);
    fade->SetTarget(gameObject())->OnComplete([self] {
        if (!self) return;
        // Cleared before onClear runs, so a message queued in that callback can be shown by a
        // later LateUpdate.
        self->isPlaying = false;
        if (self->waitingCount() == 0 && self->onClear) self->onClear();
    });
    anim_ = fade;
}

void Toast::OnDestroy() {
    // anim_ holds whichever phase was started last, so one Kill is enough.
    if (anim_) anim_->Kill();
    anim_.reset();
}

}  // namespace Runtime
