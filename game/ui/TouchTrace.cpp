/*
 * Starts touch marks and sets their look over time; the base class does the spawning, with a
 * random offset within plus or minus the amplitude it passes in.
 */
#include "game/ui/TouchTrace.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Random.h"

ENGINE_REGISTER_COMPONENT(Runtime::TouchTrace)

namespace Runtime {

void TouchTrace::PopUp(const engine::Vector3& origin, bool isLocal) {
    engine::CanvasGroup* instance =
        Spawn(origin, isLocal, [](float amplitude) { return engine::Random::Range(-amplitude, amplitude); });
    // A reused copy may still carry the alpha its last fade left.
    if (instance != nullptr) instance->alpha = 1;
}

void TouchTrace::Animate(engine::CanvasGroup& group, float counter, float) {
    group.transform()->SetLocalScale(_Scale * _ScaleCurve.Evaluate(counter));
    group.alpha = _AlphaCurve.Evaluate(counter);
}

}  // namespace Runtime
