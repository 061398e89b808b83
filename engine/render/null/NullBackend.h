/*
 * Stands in for a graphics device by handing out handles and remembering only what can be asked
 * for again. Meshes, textures and targets draw their handles from one shared counter, so no two
 * kinds share a number. A pass runs from BeginPass to EndPass, and clears and draws count only
 * while one is open on a known target.
 */
#pragma once
// Backend of headless runs: nothing is drawn, but targets keep their sizes, draws are counted
// and a read of a target gives its last clear colour, so game logic sees the same answers.
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Backend.h"

namespace engine::render {

class NullBackend final : public Backend {
public:
    const char* name() const override { return "Null"; }
    bool isNull() const override { return true; }
    std::string deviceName() const override { return "Null Device"; }
    std::string deviceVendor() const override { return "None"; }
    std::string deviceVersion() const override { return "Null 1.0"; }
    int maxSamples() const override { return 8; }

    MeshHandle CreateMesh(const MeshData&) override {
        // Only the handle is kept, not the data: Draw needs it to tell a live mesh from a
        // destroyed one.
        meshes_.insert(next_);
        return next_++;
    }
    void UpdateMesh(MeshHandle, const MeshData&) override {}
    void DestroyMesh(MeshHandle mesh) override { meshes_.erase(mesh); }
    TextureHandle CreateTexture(int, int, const uint8_t*) override { return next_++; }
    void DestroyTexture(TextureHandle) override {}
    TargetHandle CreateTarget(int width, int height, int samples) override;
    void DestroyTarget(TargetHandle target) override { targets_.erase(target); }
    TextureHandle TargetTexture(TargetHandle target) const override;
    void SetScreen(int width, int height, int samples) override;
    void BeginPass(TargetHandle target, const Viewport& viewport, const PassConstants& pass) override;
    void Clear(bool color, bool depth, const std::array<float, 4>& rgba) override;
    void Draw(const DrawItem& item) override;
    // A batch counts as one draw call whatever its size, and an empty batch as none.
    void DrawInstanced(const DrawItem& item, const InstanceData*, std::size_t count) override {
        if (count > 0) Draw(item);
    }
    // Draw reads nothing of an item but its mesh handle.
    bool needsDrawData() const override { return false; }
    void EndPass() override { current_ = nullptr; }
    bool ReadPixels(TargetHandle target, int& width, int& height, std::vector<uint8_t>& rgba) override;
    void Present() override {}

    std::size_t liveMeshes() const { return meshes_.size(); }

private:
    struct Target {
        int width = 1, height = 1, samples = 1;
        TextureHandle texture = 0;
        // Until its first colour clear a target reads back as opaque black.
        std::array<float, 4> clear{0, 0, 0, 1};
    };
    Target* Find(TargetHandle target);

    // Starts at 1 because handle 0 stands for the screen.
    uint32_t next_ = 1;
    std::unordered_set<MeshHandle> meshes_;
    std::unordered_map<TargetHandle, Target> targets_;
    Target screen_;
    // Points at screen_ or into targets_, and is null outside a pass, which makes Clear and Draw
    // do nothing.
    Target* current_ = nullptr;
};

}  // namespace engine::render
