/*
 * Starts pop-up texts at a randomly shifted origin and moves and fades them on each animation
 * step; spawning comes from the pooled base.
 */
#include "game/ui/FloatingText.h"

#include "engine/assets/Reflection.h"
#include "game/platform/RandomUtils.h"

ENGINE_REGISTER_COMPONENT(Runtime::FloatingText)

namespace Runtime {

void FloatingText::PopUp(const std::string& text, const engine::Vector3& origin, bool isLocal) {
    engine::Text* instance = Spawn(
        origin, isLocal, [](float amplitude) { return Modules::Utilities::RandomUtils::Range(-amplitude, amplitude); });
    if (instance == nullptr) return;
    instance->SetText(text);
    // A recycled copy may still carry the faded alpha of its last run.
    instance->color.a = 1;
}

void FloatingText::Animate(engine::Text& text, float counter, float dt) {
    text.transform()->Translate(_Speed * dt);
    text.color.a = _AlphaCurve.Evaluate(counter);
}

}  // namespace Runtime
