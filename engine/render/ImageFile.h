#pragma once
// Image files as pixels, for content tools (the atlas packer) that work on files, not resources,
// and as textures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

struct ImagePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // RGBA8, rows top-down
};

// Decodes a PNG file; false with the reason in `error`.
bool DecodeImageFile(const std::string& file, ImagePixels& out, std::string& error);
bool DecodeImageBytes(const std::vector<uint8_t>& bytes, ImagePixels& out, std::string& error);
// The size a PNG's header states, without decoding it; false when it is not readable.
bool ReadImageSize(const std::vector<uint8_t>& bytes, int& width, int& height);

}  // namespace engine::render

namespace engine {
class Texture2D;
}

namespace engine::render {

// A texture (rows bottom-up) from the bytes of a PNG file; a FormatException naming
// `name` when they are not a readable image.
std::shared_ptr<Texture2D> TextureFromImageBytes(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace engine::render
