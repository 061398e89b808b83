/*
 * Writes pixel buffers as PNG files through stb_image_write, compiled into this unit with static
 * linkage. Both writers check the buffer size, create the parent folder, encode to "<path>.tmp"
 * and rename that onto the target. On a failed write or rename the temporary file is removed, the
 * error is logged and false is returned.
 */
#include "engine/render/PngWriter.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::render {

bool PngWriter::WriteRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The cast comes first so that the product is computed in size_t, not int. A 4 x 2 image needs
    // 32 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Screenshot: no image to write to " + path);
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // i steps over four source bytes and j over three output bytes, which leaves out alpha.
    for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    std::error_code ec;
    const std::filesystem::path target(path);
    // An error here is not tested: if the folder is missing, the write below fails and reports it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Next to the target, so the rename stays within one folder.
    const std::string temp = path + ".tmp";
    // The last argument is the row stride in bytes; the rows are packed without padding.
    if (!stbi_write_png(temp.c_str(), width, height, 3, rgb.data(), width * 3)) {
        std::remove(temp.c_str());
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        Log::Error("Screenshot: cannot write " + path + " (" + ec.message() + ")");
        return false;
    }
    return true;
}

bool PngWriter::WriteRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::Error("PNG: no image to write to " + path);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp";
    // The caller's buffer already has the layout stb expects for four channels, so it is passed
    // without a copy.
    if (!stbi_write_png(temp.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::remove(temp.c_str());
        Log::Error("PNG: cannot write " + path);
        return false;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        Log::Error("PNG: cannot write " + path + " (" + ec.message() + ")");
        return false;
    }
    return true;
}

}  // namespace engine::render
