// The texture loader over any bytes: a texture of the image's size, or a format error naming the
// file.
#include <vector>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    fuzz::Refused([&] {
        auto texture = engine::render::TextureFromImageBytes(bytes, "Textures/Fuzz.png");
        fuzz::Check(texture && texture->width() > 0 && texture->height() > 0, "a loaded texture has a size");
    });
    return 0;
}
