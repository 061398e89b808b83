#pragma once
// OpenGL 3.3 core backend. It keeps to the GLES 3.0 subset (no geometry shaders, no
// glPolygonMode, sized formats only) so that the Android backend is a port of this file.
// Needs a current GL context when created and for every call.
#include <memory>
#include <unordered_map>

#include "engine/render/Backend.h"

namespace engine::render {

class GLBackend final : public Backend {
public:
    GLBackend();
    ~GLBackend() override;
    GLBackend(const GLBackend&) = delete;
    GLBackend& operator=(const GLBackend&) = delete;

    const char* name() const override { return "OpenGL"; }
    bool isNull() const override { return false; }
    std::string deviceName() const override { return renderer_; }
    std::string deviceVendor() const override { return vendor_; }
    std::string deviceVersion() const override { return version_; }
    int maxSamples() const override { return maxSamples_; }

    MeshHandle CreateMesh(const MeshData& data) override;
    void UpdateMesh(MeshHandle mesh, const MeshData& data) override;
    void DestroyMesh(MeshHandle mesh) override;
    TextureHandle CreateTexture(int width, int height, const uint8_t* rgba) override;
    void DestroyTexture(TextureHandle texture) override;
    TargetHandle CreateTarget(int width, int height, int samples) override;
    void DestroyTarget(TargetHandle target) override;
    TextureHandle TargetTexture(TargetHandle target) const override;
    void SetScreen(int width, int height, int samples) override;
    void BeginPass(TargetHandle target, const Viewport& viewport, const PassConstants& pass) override;
    void Clear(bool color, bool depth, const std::array<float, 4>& rgba) override;
    void Draw(const DrawItem& item) override;
    void DrawInstanced(const DrawItem& item, const InstanceData* instances, std::size_t count) override;
    void EndPass() override;
    bool ReadPixels(TargetHandle target, int& width, int& height, std::vector<uint8_t>& rgba) override;
    void Present() override;

    // Size of the default framebuffer Present blits to (the window's drawable size).
    void SetWindowPixels(int width, int height) override {
        windowWidth_ = width;
        windowHeight_ = height;
    }

private:
    struct GpuMesh;
    struct GpuTarget;
    struct Program;

    GpuTarget* FindTarget(TargetHandle target);
    void BuildTarget(GpuTarget& t);
    void FreeTarget(GpuTarget& t);
    const Program& ProgramFor(ShaderKind kind, bool instanced) const;
    // Binds the program and state of a draw (its own matrices and colour unless instanced);
    // the mesh to draw, or null when there is nothing to draw.
    GpuMesh* Prepare(const DrawItem& item, bool instanced);

    std::string renderer_, vendor_, version_;
    int maxSamples_ = 1;
    int windowWidth_ = 0, windowHeight_ = 0;
    uint32_t nextHandle_ = 1;
    std::unordered_map<MeshHandle, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<TextureHandle, unsigned> textures_;
    std::unordered_map<TargetHandle, std::unique_ptr<GpuTarget>> targets_;
    std::unique_ptr<GpuTarget> screen_;
    std::unique_ptr<Program> programs_[10];  // per shader kind, then their instanced forms
    unsigned instanceBuffer_ = 0;
    std::vector<float> instanceScratch_;
    // A software rasterizer bins the whole frame before its threads start on it: handing it
    // what is there every so many triangles lets them shade while the rest is binned.
    bool flushEarly_ = false;
#if !defined(__EMSCRIPTEN__)
    bool multisampling_ = true;  // GL_MULTISAMPLE, on by default
#endif
    std::size_t unflushedTriangles_ = 0;
    void Submitted(std::size_t triangles);
    std::vector<float> interleaved_;  // scratch of UpdateMesh, kept between calls
    Viewport passViewport_;
    unsigned whiteTexture_ = 0;
    GpuTarget* current_ = nullptr;
    PassConstants pass_;
};

}  // namespace engine::render
