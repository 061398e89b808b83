#pragma once
// A full-screen flash: the mask fades in over 0.3 s (onInterval), holds 0.3 s and fades out over
// 0.4 s (onComplete); input below is blocked for the whole second.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/ui/IWindowTransition.h"

namespace engine {
class CanvasGroup;
}

namespace Runtime {

class FlashTransition : public engine::MonoBehaviour, public IWindowTransition {
public:
    static constexpr float kFadeInSeconds = 0.3f;
    static constexpr float kHoldSeconds = 0.3f;
    static constexpr float kFadeOutSeconds = 0.4f;

    engine::Ref<engine::CanvasGroup> _Mask;

    template <class V>
    void Reflect(V& v) {
        v("_Mask", _Mask);
    }

    void Display(std::function<void()> onComplete, std::function<void()> onInterval) override;
};

}  // namespace Runtime
