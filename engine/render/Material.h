#pragma once
// A shader and the named properties it is drawn with: colours, floats, ints and textures.
// A property never set reads as the shader's default (or black / 0 / none when the shader
// does not know it).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    Material();
    explicit Material(const Shader* shader);
    explicit Material(const std::string& shaderName);
    // A copy: same shader and properties, its own identity.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;

    const Shader* shader() const { return shader_; }
    // A null or unknown shader keeps the current one.
    void SetShader(const Shader* shader);
    const std::string& shaderName() const { return shader_->name(); }

    // Shader's queue unless set; -1 resets to the shader's.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int queue) {
        renderQueue_ = queue;
        ++version_;
    }

    bool HasProperty(const std::string& name) const;

    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value) {
        colors_[name] = value;
        ++version_;
    }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value) {
        floats_[name] = value;
        ++version_;
    }
    int GetInt(const std::string& name) const;
    void SetInt(const std::string& name, int value) {
        ints_[name] = value;
        ++version_;
    }
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture> value) {
        textures_[name] = std::move(value);
        ++version_;
    }

    // The main colour: "_AlbedoColor".
    Color color() const { return GetColor("_AlbedoColor"); }
    void SetColor(const Color& value) { SetColor("_AlbedoColor", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> value) { SetTexture("_MainTex", std::move(value)); }

    // Reads the JSON form of a material asset; throws ContentException naming file and path.
    static std::shared_ptr<Material> FromJson(const std::string& file, const std::string& text);

    // Takes every property of `other`; the shader stays.
    void CopyPropertiesFromMaterial(const Material& other);

    // The properties set on this material (not the shader's defaults).
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, int>& ints() const { return ints_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

    // What the renderer draws with, read from the properties once per change of them (a crowd's
    // thousands of draws share a few materials).
    struct DrawState {
        render::ShaderKind shader = render::ShaderKind::Lit;
        int queue = 2000;
        Color albedo{1, 1, 1, 1};
        Color rim{0, 0, 0, 0};
        float rimPower = 3.0f;
        Texture* mainTexture = nullptr;
    };
    const DrawState& drawState() const;

private:
    const Shader* shader_;
    std::uint64_t version_ = 0;
    mutable std::uint64_t drawVersion_ = ~std::uint64_t{0};
    mutable DrawState draw_;
    int renderQueue_ = -1;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
