#pragma once
// Two cloud panels that slide together over the screen in 1 s, wait 0.5 s (onInterval), and
// slide apart to either side in 1 s (onComplete). They start wherever they stand.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/ui/IWindowTransition.h"

namespace Runtime {

class CloudTransition : public engine::MonoBehaviour, public IWindowTransition {
public:
    static constexpr float kMoveSeconds = 1;
    static constexpr float kHoldSeconds = 0.5f;

    engine::Ref<engine::Transform> _Left;
    engine::Ref<engine::Transform> _Right;

    template <class V>
    void Reflect(V& v) {
        v("_Left", _Left);
        v("_Right", _Right);
    }

    void Display(std::function<void()> onComplete, std::function<void()> onInterval) override;
};

}  // namespace Runtime
