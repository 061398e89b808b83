/*
 * Keeps one session's list of enabled lights and its ambient colour, and picks from that list the
 * light that lights the scene.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/EngineContext.h"

ENGINE_REGISTER_COMPONENT(engine::Light)

namespace engine {

namespace {
// A session's: the enabled lights of its scenes and their ambient light.
struct LiveLights {
    std::vector<Light*> list;
    Color ambient{0.38f, 0.38f, 0.44f, 1.0f};
};
std::vector<Light*>& Live() { return Context().Get<LiveLights>().list; }
}  // namespace

Color Light::ambientColor() { return Context().Get<LiveLights>().ambient; }
void Light::SetAmbientColor(const Color& color) { Context().Get<LiveLights>().ambient = color; }

Light::~Light() { std::erase(Live(), this); }

void Light::OnEnable() {
    // The search keeps a light from being listed twice when it is enabled again.
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void Light::OnDisable() { std::erase(Live(), this); }

Light* Light::directional() {
    // Lights stand in the order they were enabled: one switched off and on again goes behind the
    // others.
    for (Light* l : Live())
        if (l->isActiveAndEnabled() && !l->IsDestroyed() && l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace engine
