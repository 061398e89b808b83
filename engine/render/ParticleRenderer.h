#pragma once
// Draws the live particle systems a camera sees as camera-facing quads, after the scene's
// meshes (depth tested, not depth written, alpha blended, farther systems first). Every system
// of one camera goes into one mesh; the meshes are kept between frames. Headless (the null
// backend) builds nothing: particles only age there.
#include <cstdint>

#include "engine/render/Backend.h"

namespace engine {

class Camera;

class ParticleRenderer {
public:
    // The renderer calls it inside each camera's pass; index counts the cameras of this frame.
    static void DrawCamera(Camera& camera, render::Backend& backend, int index);
    // Quads of the last draw, for tests.
    static int lastQuadCount();
};

}  // namespace engine
