#pragma once
// Drives the render demo scene (Scenes/Demo.scene.json): WASD or the arrows move the object,
// Space plays a hit sound from the object's second AudioSource, and the rim of the object's
// material pulses so the rim light is easy to see.
#include "engine/core/Behaviour.h"

namespace engine {

class RenderDemo : public MonoBehaviour {
public:
    float _Speed = 1.5f;
    float _Spin = 40.0f;  // degrees per second of the other primitives

    template <class V>
    void Reflect(V& v) {
        v("_Speed", _Speed);
        v("_Spin", _Spin);
    }

    void Update() override;
};

}  // namespace engine
