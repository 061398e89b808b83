#pragma once
// A texture from pixels set in code or decoded from an image.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Texture2D : public Texture {
public:
    Texture2D(int width, int height);
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    render::TextureHandle handle() override;

    Color GetPixel(int x, int y) const;  // origin at the bottom left
    void SetPixel(int x, int y, const Color& c);
    // RGBA8, rows bottom-up.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixels(std::vector<uint8_t> rgba);
    // Sends changed pixels to the backend.
    void Apply() { dirty_ = true; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    render::TextureHandle handle_ = 0;
    uint64_t generation_ = 0;
    bool dirty_ = true;
};

}  // namespace engine
