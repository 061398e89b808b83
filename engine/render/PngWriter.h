#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

class PngWriter {
public:
    // RGBA8 rows top-down; the file is written as RGB (screens have no meaningful alpha).
    // Writes to a temporary name first so a reader never sees half a file. Returns false and
    // logs the path on failure.
    static bool WriteRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    // RGBA8 rows top-down, written with alpha (atlas textures); same temporary-name rule.
    static bool WriteRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace engine::render
