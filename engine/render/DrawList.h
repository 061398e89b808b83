#pragma once
// What the renderer needs of every live MeshRenderer, side by side in one array in creation
// order: the per-frame pass over a crowd of thousands reads this array instead of the
// renderers, objects and filters scattered over the heap. A renderer holds a slot while it is
// enabled on an active object; the slot is read again from the objects only after a change
// that touches it (materials, sorting order, mesh, layer), not every frame.
#include <cstdint>
#include <vector>

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class Transform;

struct DrawSlot {
    MeshRenderer* renderer = nullptr;  // null: left by a renderer that went, until the next frame
    const Transform* transform = nullptr;
    Mesh* mesh = nullptr;                // null: nothing to draw (no filter, or no such mesh)
    const Material* material = nullptr;  // the first material
    int materialCount = 0;
    int layer = 0;
    int sortingOrder = 0;
    int id = 0;      // the renderer's instance id: the draw order
    int batch = -1;  // the batch the first material went into last frame, tried first
    bool stale = true;
    bool destroyed = false;  // marked for destruction, still live until the end of the frame
};

class DrawList {
public:
    // Up to date for this frame: gaps closed, creation order, changed slots read again.
    static std::vector<DrawSlot>& Prepare();
    // The slots as they stand (for listing the live renderers between frames).
    static const std::vector<DrawSlot>& slots();

private:
    friend class MeshRenderer;
    static int Add(MeshRenderer* renderer);
    static void Remove(int slot);
    static void MarkStale(int slot);
};

}  // namespace engine
