#pragma once
// Floating texts ("FULL!"): copies of a template text that rise along their own axes at _Speed
// and fade along _AlphaCurve over _LifeTime, then are recycled.
#include <string>

#include "engine/ui/Graphic.h"
#include "game/ui/PooledEffect.h"

namespace Runtime {

class FloatingText : public PooledEffect<engine::Text> {
public:
    engine::Vector3 _Speed{0, 1, 0};

    template <class V>
    void Reflect(V& v) {
        ReflectPool(v);
        v("_Speed", _Speed);
    }

    void PopUp(const std::string& text, const engine::Vector3& origin, bool isLocal);

protected:
    const char* EffectName() const override { return "FloatingText"; }
    const char* TemplateKind() const override { return "Text"; }
    void Animate(engine::Text& text, float counter, float dt) override;
};

}  // namespace Runtime
