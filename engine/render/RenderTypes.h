#pragma once
// Plain data that crosses the seam between the renderer and a graphics backend. Matrices are
// column-major float[16] in GL clip conventions; the renderer does the left-handed to GL flip.
#include <array>
#include <cstdint>
#include <vector>

namespace engine::render {

using Mat4 = std::array<float, 16>;

inline Mat4 IdentityMat4() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Geometry as the backend uploads it: interleaving is the backend's business.
struct MeshData {
    std::vector<float> positions;   // xyz per vertex
    std::vector<float> normals;     // xyz per vertex
    std::vector<float> uvs;         // uv per vertex
    std::vector<float> colors;      // rgba per vertex; none means white
    std::vector<uint32_t> indices;  // triangles, clockwise seen from the front (left-handed)
    std::size_t vertexCount() const { return positions.size() / 3; }
    // Empties every list but keeps its storage, so a mesh rebuilt each frame allocates nothing.
    void Clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
    }
};

// UI: unlit, alpha-blended, drawn in order without depth testing, fully transparent texels
// discarded (so a mask's stencil follows its sprite). Particles: unlit, alpha-blended, depth
// tested without depth writes. Both take vertex colours.
enum class ShaderKind { Lit, Unlit, Transparent, UI, Particles };

// Stencil tests of UI masks: a mask writes its level, its children test for it.
enum class CompareFunction {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8
};
enum class StencilOp { Keep, Increment, Decrement };

struct StencilState {
    CompareFunction compare = CompareFunction::Disabled;  // Disabled: no stencil test
    int reference = 0;
    StencilOp pass = StencilOp::Keep;
    bool colorWrite = true;
    bool operator==(const StencilState& o) const {
        return compare == o.compare && reference == o.reference && pass == o.pass && colorWrite == o.colorWrite;
    }
};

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
    // A range of the mesh's indices; a count of 0 draws them all.
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    StencilState stencil;
    // Clips to a rectangle of the target (pixels, origin at the bottom left).
    bool scissor = false;
    Viewport scissorRect;
    // False: drawn without anti-aliasing even into a multisampled target (a crowd's many small
    // copies, which a software rasterizer pays for sample by sample).
    bool multisample = true;
};

// One copy of an instanced draw: where it stands and its colour (in place of the item's).
struct InstanceData {
    Mat4 model = IdentityMat4();
    std::array<float, 4> albedo{1, 1, 1, 1};
};

}  // namespace engine::render
