#pragma once
// The scene's directional light: it shines along its object's forward axis. The first
// enabled one lights every camera; without one, only the ambient colour lights the scene.
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional = 1 };

class Light : public Behaviour {
public:
    ~Light() override;
    static Light* directional();

    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;

    template <class V>
    void Reflect(V& v) {
        v("lightType", type);
        v("color", color);
        v("intensity", intensity);
    }

    // Ambient light of the scene (one for all cameras); a session's, as the scene is.
    static Color ambientColor();
    static void SetAmbientColor(const Color& color);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
