#pragma once
// Plain data that crosses the seam between the renderer and a graphics backend. Matrices are
// column-major float[16] in GL clip conventions; the renderer does the left-handed to GL flip.
#include <array>
#include <cstdint>
#include <vector>

namespace engine::render {

using Mat4 = std::array<float, 16>;

inline Mat4 IdentityMat4() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Geometry as the backend uploads it: interleaving is the backend's business.
struct MeshData {
    std::vector<float> positions;  // xyz per vertex
    std::vector<float> normals;    // xyz per vertex
    std::vector<float> uvs;        // uv per vertex
    std::vector<uint32_t> indices;  // triangles, clockwise seen from the front (left-handed)
    std::size_t vertexCount() const { return positions.size() / 3; }
};

// UI: unlit, alpha-blended, drawn in order without depth testing.
enum class ShaderKind { Lit, Unlit, Transparent, UI };

using MeshHandle = uint32_t;     // 0 = none
using TextureHandle = uint32_t;  // 0 = none (the backend's white texture is used)
using TargetHandle = uint32_t;   // 0 = the screen

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin at the bottom left
};

// What stays the same for every draw of one camera.
struct PassConstants {
    Mat4 view = IdentityMat4();
    Mat4 projection = IdentityMat4();
    std::array<float, 3> cameraPosition{0, 0, 0};   // world space
    std::array<float, 3> lightDirection{0, -1, 0};  // world direction the light travels
    std::array<float, 3> lightColor{0, 0, 0};
    std::array<float, 3> ambientColor{0.35f, 0.35f, 0.4f};
    bool specular = false;  // the higher quality levels add a highlight
};

struct DrawItem {
    MeshHandle mesh = 0;
    Mat4 model = IdentityMat4();
    ShaderKind shader = ShaderKind::Lit;
    std::array<float, 4> albedo{1, 1, 1, 1};
    std::array<float, 4> rim{0, 0, 0, 0};  // rgb colour, a strength
    float rimPower = 3.0f;
    TextureHandle texture = 0;
    bool cullBack = true;
};

}  // namespace engine::render
