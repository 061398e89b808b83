#pragma once
// Gives the renderer of its object a plain lit material of one colour (with an optional rim),
// so that primitive bodies need no material assets. Equal colours share one material.
#include <vector>
#include "engine/core/Behaviour.h"

#include "engine/math/Color.h"

namespace Runtime {

class FlatColor : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Color", _Color);
        v("_RimColor", _RimColor);
        v("_Choices", _Choices);
    }

    engine::Color _Color{1, 1, 1, 1};
    engine::Color _RimColor{0, 0, 0, 0};
    // When not empty, one of these is picked at random in place of _Color.
    std::vector<engine::Color> _Choices;

    // Applies once; it then leaves the frame loop, as it has nothing to do per frame.
    void Awake() override {
        Apply();
        SetEnabled(false);
    }
    void Apply();
};

}  // namespace Runtime
