/*
 * Keeps an RGBA8 copy of the image in memory and uploads it to the backend when the handle is
 * asked for. Edits touch only that copy: SetPixels marks it for upload, while SetPixel needs a
 * following Apply. The copy is kept after upload, so the texture can be recreated when the display
 * generation changes.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/render/Display.h"

namespace engine {

Texture2D::Texture2D(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw ArgumentOutOfRangeException("Texture size must be positive");
    pixels_.assign(static_cast<std::size_t>(width) * height * 4, 255);
}

Texture2D::~Texture2D() {
    // A handle from an earlier generation means nothing to the current backend, so it is not
    // destroyed there.
    if (handle_ && generation_ == Display::generation()) Display::backend().DestroyTexture(handle_);
}

render::TextureHandle Texture2D::handle() {
    render::Backend& backend = Display::backend();
    if (handle_ && generation_ != Display::generation()) handle_ = 0;  // the old backend is gone
    if (handle_ && dirty_) {
        backend.DestroyTexture(handle_);
        handle_ = 0;
    }
    if (!handle_) {
        handle_ = backend.CreateTexture(width_, height_, pixels_.data());
        generation_ = Display::generation();
        dirty_ = false;
    }
    return handle_;
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float v[4] = {c.r, c.g, c.b, c.a};
    // Clamping first keeps the rounded value within a byte; 0.5 becomes 127.5 and is stored as
    // 128.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255.0f));
}

void Texture2D::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) throw ArgumentException("Texture2D.SetPixels: wrong pixel count");
    pixels_ = std::move(rgba);
    dirty_ = true;
}

}  // namespace engine
