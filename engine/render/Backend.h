#pragma once
// The seam between the renderer and a graphics API. The GL backend (render/gl) draws; the null
// backend (render/null) keeps the bookkeeping (targets, sizes, draw counts) so headless runs
// answer the same questions. A port adds its backend in a folder of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine {
class Window;
}

namespace engine::render {

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* name() const = 0;
    virtual bool isNull() const = 0;
    // Facts the device reports (SystemInfo shows them).
    virtual std::string deviceName() const = 0;
    virtual std::string deviceVendor() const = 0;
    virtual std::string deviceVersion() const = 0;
    virtual int maxSamples() const = 0;

    virtual MeshHandle CreateMesh(const MeshData& data) = 0;
    virtual void UpdateMesh(MeshHandle mesh, const MeshData& data) = 0;
    virtual void DestroyMesh(MeshHandle mesh) = 0;

    // RGBA8 pixels, rows bottom-up; null pixels leave the texture undefined.
    virtual TextureHandle CreateTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureHandle texture) = 0;

    // An offscreen colour+depth target; `samples` > 1 asks for MSAA (clamped to the device).
    virtual TargetHandle CreateTarget(int width, int height, int samples) = 0;
    virtual void DestroyTarget(TargetHandle target) = 0;
    // The texture that shows a target's resolved colour.
    virtual TextureHandle TargetTexture(TargetHandle target) const = 0;

    // The screen: an internal target of the window's pixel size; Present shows it.
    virtual void SetScreen(int width, int height, int samples) = 0;

    virtual void BeginPass(TargetHandle target, const Viewport& viewport, const PassConstants& pass) = 0;
    virtual void Clear(bool color, bool depth, const std::array<float, 4>& rgba) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    // One draw call of `count` copies of the item, each with its own model matrix and albedo
    // (the item's are unused). Instances may be null where needsDrawData() is false.
    virtual void DrawInstanced(const DrawItem& item, const InstanceData* instances, std::size_t count) = 0;
    // Whether draws need their matrices and colours; a backend that only counts draws does not.
    virtual bool needsDrawData() const { return true; }
    virtual void EndPass() = 0;

    // Copies the resolved colour of a target (0 = screen) as RGBA8, rows top-down.
    virtual bool ReadPixels(TargetHandle target, int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    virtual void Present() = 0;
    // Size of the window's drawable that Present shows the screen in; nothing to a backend
    // without a window.
    virtual void SetWindowPixels(int /*width*/, int /*height*/) {}

    int drawCalls() const { return drawCalls_; }

    // The platform's drawing backend for a window that Window::Open made (its context is
    // current). The graphics backend the platform builds defines it (render/gl on the desktop).
    static std::unique_ptr<Backend> ForWindow(Window& window);
    void ResetDrawCalls() { drawCalls_ = 0; }

protected:
    int drawCalls_ = 0;
};

}  // namespace engine::render
