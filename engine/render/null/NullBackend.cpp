/*
 * Keeps the records behind the headless backend's targets. BeginPass looks a target up and
 * remembers it, Clear stores a colour in it, Draw only counts, and ReadPixels later paints a whole
 * image from that stored colour. Sizes and sample counts are clamped on the way in, so a read has
 * at least one pixel.
 */
#include "engine/render/null/NullBackend.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

TargetHandle NullBackend::CreateTarget(int width, int height, int samples) {
    // A target takes two numbers from the counter, one for itself and one for its texture: on a
    // fresh backend, 1 and 2.
    TargetHandle h = next_++;
    Target t;
    t.width = std::max(1, width);
    t.height = std::max(1, height);
    t.samples = std::clamp(samples, 1, maxSamples());
    t.texture = next_++;
    targets_[h] = t;
    return h;
}

TextureHandle NullBackend::TargetTexture(TargetHandle target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.texture;
}

void NullBackend::SetScreen(int width, int height, int samples) {
    screen_.width = std::max(1, width);
    screen_.height = std::max(1, height);
    screen_.samples = std::clamp(samples, 1, maxSamples());
}

NullBackend::Target* NullBackend::Find(TargetHandle target) {
    // Handle 0 means the screen; an unknown handle gives null, which callers must check.
    if (target == 0) return &screen_;
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

void NullBackend::BeginPass(TargetHandle target, const Viewport&, const PassConstants&) { current_ = Find(target); }

void NullBackend::Clear(bool color, bool, const std::array<float, 4>& rgba) {
    if (current_ && color) current_->clear = rgba;
}

void NullBackend::Draw(const DrawItem& item) {
    if (current_ && meshes_.count(item.mesh)) ++drawCalls_;
}

bool NullBackend::ReadPixels(TargetHandle target, int& width, int& height, std::vector<uint8_t>& rgba) {
    Target* t = Find(target);
    if (!t) return false;
    width = t->width;
    height = t->height;
    uint8_t px[4];
    // Clamps before rounding so that the value fits a byte: 0.5 gives 127.5 and is stored as 128,
    // while 1.7 gives 255.
    for (int i = 0; i < 4; ++i) px[i] = static_cast<uint8_t>(std::lround(std::clamp(t->clear[i], 0.0f, 1.0f) * 255.0f));
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, &rgba[i]);
    return true;
}

}  // namespace engine::render
