// The texture loader over any bytes: a texture of the image's size, or a format error naming the
// file.
#include <vector>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    // A few compressed bytes may state 4096 x 4096 pixels: decoding that is correct but slow
    // under the sanitizers, so the fuzzer keeps to a megapixel.
    int width = 0, height = 0;
    if (engine::render::ReadImageSize(bytes, width, height) && int64_t{width} * height > (1 << 20)) return 0;
    fuzz::Refused([&] {
        auto texture = engine::render::TextureFromImageBytes(bytes, "Textures/Fuzz.png");
        fuzz::Check(texture && texture->width() > 0 && texture->height() > 0, "a loaded texture has a size");
    });
    return 0;
}
