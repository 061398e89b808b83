/*
 * Resolves named properties in two layers, the values set on the material and then its shader's
 * defaults, and condenses them into the DrawState the renderer uses. The setters raise version_,
 * and drawState() rebuilds its cached copy when that number has moved on. Materials also come from
 * JSON: a loader registered at static initialisation finds the file and hands its text to
 * FromJson. shader_ is never null, since constructors fall back to the default shader and later
 * changes ignore or reject a missing one; the lookups dereference it unchecked.
 */
#include "engine/render/Material.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Reflection.h"
#include "engine/core/Log.h"

namespace engine {

Material::Material() : shader_(Shader::Default()) {}

Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Default()) {}

Material::Material(const std::string& shaderName) : shader_(Shader::Find(shaderName)) {
    if (!shader_) {
        Log::Warning("Material: no shader named \"" + shaderName + "\"; using \"" + Shader::Default()->name() + "\"");
        shader_ = Shader::Default();
    }
}

void Material::SetShader(const Shader* shader) {
    if (shader) shader_ = shader;
    ++version_;
}

// drawVersion_ starts with all bits set and version_ at 0, so the first call always builds the
// state. A new setter must raise version_ too, or draws go on using the old values.
const Material::DrawState& Material::drawState() const {
    if (drawVersion_ == version_) return draw_;
    static const std::string kAlbedoColor = "_AlbedoColor", kColor = "_Color", kRimColor = "_RimColor",
                             kRimPower = "_RimPower";
    draw_.shader = shader_->kind();
    draw_.queue = renderQueue();
    // A set _AlbedoColor wins, then a set _Color, and only then the shader's default. Asking
    // GetColor first would let a default _AlbedoColor hide a _Color set on the material.
    if (auto it = colors_.find(kAlbedoColor); it != colors_.end())
        draw_.albedo = it->second;
    else if (auto c = colors_.find(kColor); c != colors_.end())
        draw_.albedo = c->second;
    else
        draw_.albedo = GetColor(kAlbedoColor);
    draw_.rim = GetColor(kRimColor);
    // GetFloat would return 0 for a property neither side knows, so HasProperty is asked first and
    // 3 stands in.
    draw_.rimPower = HasProperty(kRimPower) ? GetFloat(kRimPower) : 3.0f;
    // The raw pointer stays valid because textures_ holds a share; replacing the texture raises
    // version_, so the pointer is read again before the next use.
    draw_.mainTexture = mainTexture().get();
    drawVersion_ = version_;
    return draw_;
}

bool Material::HasProperty(const std::string& n) const {
    return colors_.count(n) || floats_.count(n) || ints_.count(n) || textures_.count(n) || shader_->colors().count(n) ||
           shader_->floats().count(n) || shader_->ints().count(n) || shader_->HasTexture(n);
}

Color Material::GetColor(const std::string& n) const {
    if (auto it = colors_.find(n); it != colors_.end()) return it->second;
    if (auto it = shader_->colors().find(n); it != shader_->colors().end()) return it->second;
    return Color(0, 0, 0, 0);
}

// Ints and floats stand in for each other, and both kinds set on the material come before either
// shader default. With _RimPower set as int 2 and a shader default of 3.0, this returns 2.0.
float Material::GetFloat(const std::string& n) const {
    if (auto it = floats_.find(n); it != floats_.end()) return it->second;
    if (auto it = ints_.find(n); it != ints_.end()) return static_cast<float>(it->second);
    if (auto it = shader_->floats().find(n); it != shader_->floats().end()) return it->second;
    if (auto it = shader_->ints().find(n); it != shader_->ints().end()) return static_cast<float>(it->second);
    return 0.0f;
}

// The mirror of GetFloat, with ints first, so a name set as both kinds gives each getter its own
// kind. A float is cut toward zero: 2.9 reads as 2.
int Material::GetInt(const std::string& n) const {
    if (auto it = ints_.find(n); it != ints_.end()) return it->second;
    if (auto it = floats_.find(n); it != floats_.end()) return static_cast<int>(it->second);
    if (auto it = shader_->ints().find(n); it != shader_->ints().end()) return it->second;
    if (auto it = shader_->floats().find(n); it != shader_->floats().end()) return static_cast<int>(it->second);
    return 0;
}

// A texture the shader declares but the material has not set reads as null; unlike the other
// getters this one asks no shader default.
std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Copying onto itself would overwrite the set values with the shader's defaults before they
    // could be laid over them.
    if (&other == this) return;
    // Afterwards this material reads exactly as `other` does, including the values `other`
    // only had from its shader's defaults.
    colors_ = other.shader_->colors();
    floats_ = other.shader_->floats();
    ints_ = other.shader_->ints();
    // Set values go over the defaults, so they win where both have a name.
    for (const auto& [k, v] : other.colors_) colors_[k] = v;
    for (const auto& [k, v] : other.floats_) floats_[k] = v;
    for (const auto& [k, v] : other.ints_) ints_[k] = v;
    // Both materials then share the same texture objects.
    textures_ = other.textures_;
    // The raw field is copied, so -1 stays -1 and the queue then comes from this material's own
    // shader, not from the other's.
    renderQueue_ = other.renderQueue_;
    ++version_;
}

// ctx.Fail has to throw: the code after each call goes on as if the check had passed, for example
// storing `sh` without another test. `path` grows with the nesting, so a bad colour is reported as
// /colors/_AlbedoColor.
std::shared_ptr<Material> Material::FromJson(const std::string& file, const std::string& text) {
    ReadContext ctx;
    ctx.file = file;
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        ctx.Fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) ctx.Fail("", "expected an object");
    // Fields are written directly without raising version_, which is enough here because no draw
    // state has been built from the new material yet.
    auto m = std::make_shared<Material>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = it.key();
        const std::string path = "/" + key;
        if (key == "name") {
            FieldIO<std::string>::Read(m->name, *it, ctx, path);
        } else if (key == "shader") {
            std::string shaderName;
            FieldIO<std::string>::Read(shaderName, *it, ctx, path);
            const Shader* sh = Shader::Find(shaderName);
            if (!sh) ctx.Fail(path, "no shader named \"" + shaderName + "\"");
            m->shader_ = sh;
        } else if (key == "renderQueue") {
            FieldIO<int>::Read(m->renderQueue_, *it, ctx, path);
        } else if (key == "colors" || key == "floats" || key == "ints") {
            if (!it->is_object()) ctx.Fail(path, "expected an object of named values");
            for (auto p = it->begin(); p != it->end(); ++p) {
                const std::string pp = path + "/" + p.key();
                if (key == "colors")
                    FieldIO<Color>::Read(m->colors_[p.key()], *p, ctx, pp);
                else if (key == "floats")
                    FieldIO<float>::Read(m->floats_[p.key()], *p, ctx, pp);
                else
                    FieldIO<int>::Read(m->ints_[p.key()], *p, ctx, pp);
            }
        } else if (key == "textures") {
            if (!it->is_object()) ctx.Fail(path, "expected an object of named textures");
            for (auto p = it->begin(); p != it->end(); ++p)
                FieldIO<std::shared_ptr<Texture>>::Read(m->textures_[p.key()], *p, ctx, path + "/" + p.key());
        } else {
            // Unknown keys are refused, so a misspelt one does not quietly leave a default in
            // place.
            ctx.Fail(path, "unknown field \"" + key + "\"");
        }
    }
    return m;
}

namespace {
// Resources::Load<Material>("Materials/Homie") reads Materials/Homie.json:
// {"shader": "Standard", "colors": {"_AlbedoColor": [1, 0.5, 0, 1]}, "floats": {...}, "ints": {...},
//  "textures": {"_MainTex": {"asset": "Textures/Signs/Bar"}}}
const bool materialLoader = [] {
    Resources::RegisterLoader<Material>([](const std::string& path) -> std::shared_ptr<Material> {
        auto file = Resources::FindFile(path, {".mat.json", ".json"});
        if (!file) return nullptr;
        std::ifstream in(*file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        auto m = Material::FromJson(*file, ss.str());
        // An unnamed material takes the last part of its resource path: "Materials/Homie" becomes
        // "Homie".
        if (m->name.empty()) m->name = std::filesystem::path(path).filename().string();
        return m;
    });
    return true;
}();
}  // namespace

}  // namespace engine
