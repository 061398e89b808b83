/*
 * Builds the GLSL text of the forward renderer's two stages as plain strings. Each source is the
 * version header, then a few #define lines, then one body whose #ifdef branches select the
 * variant. Both stages of a program must be built with the same `instanced` value: the vertex
 * stage writes vAlbedo only in that form, and the fragment stage then reads it in place of the
 * _AlbedoColor uniform.
 */
#include "engine/render/gl/GLShaders.h"

namespace engine::render {

// Has to come first in every source, since GLSL allows no other statement before #version.
std::string ShaderHeader() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    // GLSL ES gives fragment shaders no default float precision, so it is set here for both
    // stages.
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

std::string VertexShaderSource(bool instanced) {
    // A matrix attribute takes one location per column: aModel fills 4-7 and aNormalMat 8-10,
    // which is why aAlbedo sits at 11.
    return ShaderHeader() + (instanced ? "#define INSTANCED 1\n" : "") + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef INSTANCED
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
layout(location = 11) in vec4 aAlbedo;
flat out vec4 vAlbedo;
#define MODEL aModel
#define NORMAL_MAT aNormalMat
#else
uniform mat4 uModel;
uniform mat3 uNormalMat;
#define MODEL uModel
#define NORMAL_MAT uNormalMat
#endif
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = MODEL * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = NORMAL_MAT * aNormal;
    vUv = aUv;
    vColor = aColor;
#ifdef INSTANCED
    vAlbedo = aAlbedo;
#endif
    gl_Position = uProj * uView * world;
}
)";
}

std::string FragmentShaderSource(ShaderKind kind, bool instanced) {
    std::string defines = instanced ? "#define INSTANCED 1\n" : "";
    if (kind == ShaderKind::Unlit) defines += "#define UNLIT 1\n";
    if (kind == ShaderKind::Transparent) defines += "#define TRANSPARENT 1\n";
    // UI drops nearly invisible fragments before they are written: the limit 0.004 lies just above
    // 1/255 (about 0.0039).
    if (kind == ShaderKind::UI) defines += "#define UNLIT 1\n#define ALPHA_CLIP 1\n";
    if (kind == ShaderKind::Particles) defines += "#define UNLIT 1\n";
    // In the lit branch uLightDir is the way the light travels, so it is negated to point at the
    // light.
    return ShaderHeader() + defines + R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
#ifdef INSTANCED
flat in vec4 vAlbedo;
#define ALBEDO vAlbedo
#else
uniform vec4 _AlbedoColor;
#define ALBEDO _AlbedoColor
#endif
uniform vec4 _RimColor;
uniform float _RimPower;
uniform sampler2D _MainTex;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uSpecular;
out vec4 fragColor;
void main() {
    vec4 base = ALBEDO * texture(_MainTex, vUv) * vColor;
#ifdef ALPHA_CLIP
    if (base.a < 0.004) discard;
#endif
#ifdef UNLIT
    fragColor = base;
#else
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 l = -normalize(uLightDir);
    float ndl = max(dot(n, l), 0.0);
    vec3 color = base.rgb * (uAmbient + uLightColor * ndl);
    if (uSpecular != 0) {
        vec3 h = normalize(l + v);
        color += uLightColor * pow(max(dot(n, h), 0.0), 32.0) * 0.2;
    }
    // Rim: strongest where the surface turns away from the viewer; alpha scales it.
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), max(_RimPower, 0.01)) * _RimColor.a;
    color += _RimColor.rgb * rim;
    fragColor = vec4(color, base.a);
#endif
}
)";
}

}  // namespace engine::render
