/*
 * Holds a fixed table of named shader descriptions, each with a kind and default property values,
 * and looks them up by name. The table is built on the first lookup and never changes afterwards,
 * so the raw pointers returned stay valid without the caller owning them.
 */
#include "engine/render/Shader.h"

#include <memory>
#include <vector>

namespace engine {

Shader::Shader(std::string name, render::ShaderKind kind) : name_(std::move(name)), kind_(kind) {
    colors_["_AlbedoColor"] = Color::white();
    colors_["_Color"] = Color::white();
    floats_["_Cutoff"] = 0.5f;
    if (kind != render::ShaderKind::Unlit) {
        colors_["_RimColor"] = Color(0, 0, 0, 0);
        floats_["_RimPower"] = 3.0f;
    }
    // Stencil compare function as the UI masks set it; 8 is "always".
    ints_["_StencilComp"] = 8;
    ints_["_Stencil"] = 0;
}

namespace {
const std::vector<std::unique_ptr<Shader>>& Registry() {
    static const std::vector<std::unique_ptr<Shader>> shaders = [] {
        std::vector<std::unique_ptr<Shader>> v;
        using K = render::ShaderKind;
        for (const char* n : {"Standard", "Lit", "Custom/Lit", "Custom/Rim"})
            v.push_back(std::make_unique<Shader>(n, K::Lit));
        for (const char* n : {"Unlit", "Unlit/Color", "Unlit/Texture"})
            v.push_back(std::make_unique<Shader>(n, K::Unlit));
        for (const char* n : {"Transparent", "Transparent/Lit"})
            v.push_back(std::make_unique<Shader>(n, K::Transparent));
        return v;
    }();
    return shaders;
}
}  // namespace

const Shader* Shader::Find(const std::string& name) {
    for (const auto& s : Registry())
        if (s->name() == name) return s.get();
    return nullptr;
}

// Relies on "Standard" being pushed first in Registry; a name placed ahead of it would become the
// fallback.
const Shader* Shader::Default() { return Registry().front().get(); }

}  // namespace engine
