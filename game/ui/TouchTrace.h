#pragma once
// Touch marks: copies of a template canvas group that grow along _ScaleCurve and fade along
// _AlphaCurve over _LifeTime, then are recycled.
#include "engine/ui/Canvas.h"
#include "game/ui/PooledEffect.h"

namespace Runtime {

class TouchTrace : public PooledEffect<engine::CanvasGroup> {
public:
    engine::Vector3 _Scale{1, 1, 1};
    engine::AnimationCurve _ScaleCurve = engine::AnimationCurve::Linear(0, 0.25f, 1, 1);

    template <class V>
    void Reflect(V& v) {
        ReflectPool(v);
        v("_Scale", _Scale);
        v("_ScaleCurve", _ScaleCurve);
    }

    void PopUp(const engine::Vector3& origin, bool isLocal);

protected:
    const char* EffectName() const override { return "TouchTrace"; }
    const char* TemplateKind() const override { return "CanvasGroup"; }
    void Animate(engine::CanvasGroup& group, float counter, float dt) override;
};

}  // namespace Runtime
