#pragma once
// Geometry of the built-in primitive shapes, in the usual sizes: a unit cube, a sphere of
// diameter 1, a capsule and a cylinder 2 tall and 1 wide, a 10 x 10 plane facing +y and a unit
// quad facing -z (towards a camera that looks along +z).
#include "engine/render/RenderTypes.h"

namespace engine::render {

// LowSphere and LowCapsule: coarse forms for bodies drawn by the thousand at a few pixels' size
// (a crowd under a software renderer spends its frame on triangles).
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad, LowSphere, LowCapsule };

class Primitives {
public:
    static MeshData Create(PrimitiveType type);
    static MeshData Cube();
    static MeshData Sphere(int longitude = 24, int latitude = 16);
    static MeshData Capsule(int longitude = 24, int capRings = 8);
    static MeshData Cylinder(int segments = 24);
    static MeshData Plane(int cells = 10);
    static MeshData Quad();
    // Makes every triangle wind clockwise seen from the side its vertex normals face, and
    // drops triangles without area (sphere poles).
    static void FixWinding(MeshData& mesh);
};

}  // namespace engine::render
