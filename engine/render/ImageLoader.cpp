// Textures from PNG resources ("Atlas/CommonAtlas" -> Atlas/CommonAtlas.png). PNG only: the
// decoder's JPEG reader writes past its tables on damaged files, and no content is JPEG.
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
// Larger images are refused before their pixels are allocated; no texture is this big.
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

const bool textureLoader = [] {
    Resources::RegisterLoader<Texture2D>([](const std::string& path) -> std::shared_ptr<Texture2D> {
        auto file = Resources::FindFile(path, {".png"});
        if (!file) return nullptr;
        std::ifstream in(*file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return render::TextureFromImageBytes(bytes, *file);
    });
    // A field of the base type (a raw image's texture) takes an image resource too.
    Resources::RegisterLoader<Texture>(
        [](const std::string& path) -> std::shared_ptr<Texture> { return Resources::Load<Texture2D>(path); });
    return true;
}();

// Decodes to RGBA8, rows top-down or (flipped) bottom-up; false with the reason.
bool Decode(const std::vector<uint8_t>& bytes, bool flip, render::ImagePixels& out, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = bytes.empty() ? "empty file" : "file too large";
        return false;
    }
    // The decoder grows its buffer to what a chunk header claims before it reads: a chunk that
    // claims more bytes than the file holds is refused here.
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(signature, signature + 8, bytes.begin())) {
        for (size_t at = 8; at + 8 <= bytes.size();) {
            const uint32_t length = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                                    uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
            if (length > bytes.size() - at - 8) {
                error = "a chunk claims " + std::to_string(length) + " bytes; " + std::to_string(bytes.size() - at - 8) +
                        " follow";
                return false;
            }
            at += 12 + size_t{length};
        }
    }
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(flip ? 1 : 0);
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = why != nullptr && *why != '\0' ? why : "damaged data";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

std::shared_ptr<Texture2D> render::TextureFromImageBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    ImagePixels image;
    std::string error;
    // Textures keep rows bottom-up.
    if (!Decode(bytes, true, image, error)) throw FormatException(name + ": not a readable image (" + error + ")");
    auto tex = std::make_shared<Texture2D>(image.width, image.height);
    tex->SetPixels(std::move(image.rgba));
    return tex;
}

bool render::DecodeImageBytes(const std::vector<uint8_t>& bytes, ImagePixels& out, std::string& error) {
    return Decode(bytes, false, out, error);
}

bool render::ReadImageSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int channels = 0;
    return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
}

bool render::DecodeImageFile(const std::string& file, ImagePixels& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImageBytes(bytes, out, error);
}

}  // namespace engine
