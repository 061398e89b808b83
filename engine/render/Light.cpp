/*
 * Keeps a list of the enabled lights, in the order they were enabled, from which directional()
 * picks the first usable one.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(engine::Light)

namespace engine {

Color Light::ambientColor{0.38f, 0.38f, 0.44f, 1.0f};

namespace {
// A function-local static is built on first use, whatever the order of static initialisation.
std::vector<Light*>& Live() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

Light::~Light() { std::erase(Live(), this); }

void Light::OnEnable() {
    // Without the search a repeated enable would list the light twice.
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void Light::OnDisable() { std::erase(Live(), this); }

Light* Light::directional() {
    for (Light* l : Live())
        if (l->isActiveAndEnabled() && !l->IsDestroyed() && l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace engine
