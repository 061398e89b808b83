/*
 * Holds an offscreen target that the backend makes only when target() or handle() first needs it.
 * The size and sample setters drop an existing target, and the next use builds one with the new
 * values. A target counts as created only while its stored generation matches the Display's.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/render/Display.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth, int antiAliasing)
    : width_(width), height_(height), depth_(depth), antiAliasing_(std::max(1, antiAliasing)) {
    if (width <= 0 || height <= 0) throw ArgumentOutOfRangeException("RenderTexture size must be positive");
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) throw ArgumentOutOfRangeException("RenderTexture size must be positive");
    if (width == width_ && height == height_) return;
    Release();
    width_ = width;
    height_ = height;
}

void RenderTexture::SetAntiAliasing(int samples) {
    samples = std::max(1, samples);
    if (samples == antiAliasing_) return;
    Release();
    antiAliasing_ = samples;
}

// A handle from an earlier Display generation counts as not created, so Create makes a new one and
// ReadPixels returns false.
bool RenderTexture::IsCreated() const { return target_ != 0 && generation_ == Display::generation(); }

bool RenderTexture::Create() {
    if (IsCreated()) return true;
    target_ = Display::backend().CreateTarget(width_, height_, antiAliasing_);
    generation_ = Display::generation();
    return target_ != 0;
}

void RenderTexture::Release() {
    // A handle of an older generation is just forgotten: the current backend is never asked to
    // destroy it. Zeroing target_ makes repeated calls harmless.
    if (IsCreated()) Display::backend().DestroyTarget(target_);
    target_ = 0;
}

render::TargetHandle RenderTexture::target() {
    Create();
    return target_;
}

render::TextureHandle RenderTexture::handle() { return Display::backend().TargetTexture(target()); }

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) {
    if (!IsCreated()) return false;
    int w = 0, h = 0;
    return Display::backend().ReadPixels(target_, w, h, rgba);
}

}  // namespace engine
