#pragma once
// The renderer's shaders by name. Each names the properties it reads and their defaults, so a
// material answers HasProperty and Get* for them before anything is set.
#include <map>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Shader {
public:
    // Null for a name no shader has.
    static const Shader* Find(const std::string& name);
    // The shader materials fall back to: "Standard" (lit, albedo and rim).
    static const Shader* Default();

    const std::string& name() const { return name_; }
    render::ShaderKind kind() const { return kind_; }
    // 2000 for opaque, 3000 for transparent shaders; the renderer sorts by it.
    int renderQueue() const { return kind_ == render::ShaderKind::Transparent ? 3000 : 2000; }

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, int>& ints() const { return ints_; }
    bool HasTexture(const std::string& name) const { return name == "_MainTex"; }

    Shader(std::string name, render::ShaderKind kind);

private:
    std::string name_;
    render::ShaderKind kind_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
};

}  // namespace engine
