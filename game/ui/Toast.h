#pragma once
// A message toast: queued texts are shown one at a time, each fading in over 0.5 s, holding 2 s
// and fading out over 0.5 s. The most recently queued text is shown next and a text already
// waiting is not queued twice; onClear runs when the last one has gone.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/core/UniqueQueue.h"

namespace engine {
class CanvasGroup;
}

namespace Runtime {

class Toast : public engine::MonoBehaviour {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kHoldSeconds = 2;

    engine::Ref<engine::Text> _Content;
    std::unique_ptr<Modules::Patterns::UniqueQueue<std::string>> msgPipeline;
    bool isPlaying = false;
    std::function<void()> onClear;

    template <class V>
    void Reflect(V& v) {
        v("_Content", _Content);
    }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ShowToast(const std::string& content);
    void SetOnClear(std::function<void()> callback) { onClear = std::move(callback); }
    void PlayInAnim();
    void PlayOutAnim();
    int waitingCount() const { return msgPipeline ? msgPipeline->Count() : 0; }

private:
    engine::CanvasGroup* Group();
    engine::TweenPtr anim_;
};

}  // namespace Runtime
