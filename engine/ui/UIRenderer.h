#pragma once
// Draws the screen-space canvases over the 3D frame (render phase, after the scene): images
// (simple, sliced, tiled, filled), raw images and text, in hierarchy order, lowest sorting order
// first, with the alpha of their canvas groups, clipped by their masks. All of it goes into one
// mesh per frame; neighbouring graphics with the same texture and clipping share a draw call.
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine {

struct UIDrawCommand {
    render::TextureHandle texture = 0;
    render::StencilState stencil;
    bool scissor = false;
    render::Viewport scissorRect;
    uint32_t firstIndex = 0, indexCount = 0;
};

class UIRenderer {
public:
    // Connects the fingers to the EventSystem and the canvases to the screen size; the runners
    // call it after every Engine::Reset (which drops the canvases' screen size).
    static void Install();
    static void Draw();
    // Builds this frame's mesh and commands without drawing them (Draw does both).
    static void BuildDrawList();
    static const render::MeshData& drawListMesh();
    static const std::vector<UIDrawCommand>& drawListCommands();
    // Draw calls of the last UI pass.
    static int lastDrawCalls();
};

}  // namespace engine
