// The image decoder over any bytes: an image either decodes to whole RGBA rows of
// its stated size or is refused with a reason.
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    // A few compressed bytes may state 4096 x 4096 pixels: decoding that is correct but slow
    // under the sanitizers, so the fuzzer keeps to a megapixel.
    int width = 0, height = 0;
    if (engine::render::ReadImageSize(bytes, width, height) && int64_t{width} * height > (1 << 20)) return 0;
    engine::render::ImagePixels image;
    std::string error;
    if (!engine::render::DecodeImageBytes(bytes, image, error)) {
        fuzz::Check(!error.empty(), "a refused image says why");
        return 0;
    }
    fuzz::Check(image.width > 0 && image.height > 0, "a decoded image has a size");
    fuzz::Check(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4, "whole RGBA rows");
    return 0;
}
