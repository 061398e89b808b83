#pragma once
// An offscreen colour and depth target a camera renders into; its colour is a texture that a
// material or a raw image can show. Created on first use; Release frees the backend target.
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 24, int antiAliasing = 1);
    ~RenderTexture() override;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    int depth() const { return depth_; }
    int antiAliasing() const { return antiAliasing_; }
    // Changing the size or samples of a created texture re-creates it on next use.
    void SetSize(int width, int height);
    void SetAntiAliasing(int samples);

    bool Create();
    void Release();
    bool IsCreated() const;

    render::TextureHandle handle() override;
    render::TargetHandle target();

    // The resolved colour, RGBA8 rows top-down (last rendered frame). False when not created.
    bool ReadPixels(std::vector<uint8_t>& rgba);

private:
    int width_, height_, depth_, antiAliasing_;
    render::TargetHandle target_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace engine
