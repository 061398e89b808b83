// The font loader over any bytes: a font either bakes its glyphs or is refused with a format
// error naming the file; the rasteriser never reads outside the file.
#include <vector>

#include "engine/ui/Font.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::vector<unsigned char> bytes(data, data + size);
    fuzz::Refused([&] {
        auto font = engine::Font::FromBytes("Fonts/Fuzz", bytes, "Fuzz.ttf");
        fuzz::Check(font != nullptr, "a font that loads is not null");
        (void)font->MeasureLine("Street Crew \xc3\xa9 123", 24);
    });
    return 0;
}
