#pragma once
// Image files as pixels, for content tools (the atlas packer) that work on files, not resources.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct ImagePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // RGBA8, rows top-down
};

// Decodes a PNG or JPEG file; false with the reason in `error`.
bool DecodeImageFile(const std::string& file, ImagePixels& out, std::string& error);

}  // namespace engine::render
