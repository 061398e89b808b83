// Textures from PNG and JPEG resources ("Atlas/CommonAtlas" -> Atlas/CommonAtlas.png).
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// The initialiser exists for its side effect: registering both loaders during static
// initialisation. The bool only gives it something to initialise.
const bool textureLoader = [] {
    Resources::RegisterLoader<Texture2D>([](const std::string& path) -> std::shared_ptr<Texture2D> {
        auto file = Resources::FindFile(path, {".png", ".jpg", ".jpeg"});
        // No matching file gives null, while a file that is found but cannot be decoded throws.
        if (!file) return nullptr;
        int w = 0, h = 0, n = 0;
        // stb keeps this flag between calls, and DecodeImageFile sets it the other way, so it is
        // set before each load.
        stbi_set_flip_vertically_on_load(1);  // textures keep rows bottom-up
        // The 4 forces RGBA output whatever the file holds; n receives the file's own channel
        // count and is not used for the size.
        unsigned char* data = stbi_load(file->c_str(), &w, &h, &n, 4);
        if (!data) throw FormatException(*file + ": not a readable image (" + stbi_failure_reason() + ")");
        // The cast makes the product size_t before it can overflow int. A 2x3 image gives 24
        // bytes.
        std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
        stbi_image_free(data);
        auto tex = std::make_shared<Texture2D>(w, h);
        tex->SetPixels(std::move(rgba));
        return tex;
    });
    // A field of the base type (a raw image's texture) takes an image resource too.
    Resources::RegisterLoader<Texture>(
        [](const std::string& path) -> std::shared_ptr<Texture> { return Resources::Load<Texture2D>(path); });
    return true;
}();

}  // namespace

// On failure `out` stays as it was; on success `error` does.
bool render::DecodeImageFile(const std::string& file, ImagePixels& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace engine
