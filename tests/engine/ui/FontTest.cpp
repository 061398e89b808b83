// Fonts from bytes: the shipped font bakes exactly as the rasteriser's own baking does, and a
// damaged file is a format error that names it instead of a crash.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"

namespace {

const std::string kShipped = std::string(STREETCREW_SOURCE_DIR) + "/assets/Resources/Fonts/DejaVuSans.ttf";

// A file that can't be opened gives an empty vector rather than an error, so the size check in the
// baking test also catches a missing font.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(FontTest, TheShippedFontBakesAsTheRasterisersOwnBaking) {
    const auto bytes = ReadFile(kShipped);
    ASSERT_GT(bytes.size(), 100000u);
    const auto font = engine::Font::FromBytes("Fonts/DejaVuSans", bytes);
    std::vector<unsigned char> alpha(1024 * 1024);
    // One entry per code from 32 to 255, so the entry for code c is at c - 32.
    std::vector<stbtt_bakedchar> baked(224);
    // The result is positive only when every glyph fitted into the bitmap.
    ASSERT_GT(stbtt_BakeFontBitmap(bytes.data(), 0, 48, alpha.data(), 1024, 1024, 32, 224, baked.data()), 0);
    const auto& rgba = font->atlas()->pixels();
    int differing = 0;
    // The atlas holds its rows in the opposite vertical order: bitmap row 0 is compared with atlas
    // row 1023. The + 3 picks the alpha byte of each four-byte pixel.
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            differing += rgba[((1023 - y) * 1024 + x) * 4 + 3] != alpha[y * 1024 + x];
    EXPECT_EQ(differing, 0);
    const std::string text = "Street Crew: 1.5K coins, caf\xc3\xa9!";
    float width = 0;
    // Here é is the single code 0xe9 (entry 201), while the measured text spells it as two UTF-8
    // bytes. The loop variable must be unsigned, or 0xe9 could turn negative and index before the
    // table.
    for (unsigned char c : std::string("Street Crew: 1.5K coins, caf\xe9!")) width += baked[c - 32].xadvance;
    EXPECT_FLOAT_EQ(font->MeasureLine(text, 48), width);
}

TEST(FontTest, ADamagedFileIsAFormatErrorNamingIt) {
    const auto shipped = ReadFile(kShipped);
    const std::vector<unsigned char> half(shipped.begin(), shipped.begin() + shipped.size() / 2);
    const std::vector<unsigned char> cut(shipped.begin(), shipped.begin() + 1000);
    std::vector<unsigned char> cff = shipped;
    // Only the four-byte tag changes, to the one that marks OpenType fonts with CFF outlines; the
    // tables behind it stay TrueType.
    cff[0] = 'O', cff[1] = 'T', cff[2] = 'T', cff[3] = 'O';
    const std::string text = "not a font at all, just some words";
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {{"empty", {}},
                 {"4096 zero bytes", std::vector<unsigned char>(4096, 0)},
                 {"cut to 1000 bytes", cut},
                 {"cut to half", half},
                 {"PostScript outlines", cff},
                 {"text", std::vector<unsigned char>(text.begin(), text.end())}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            engine::Font::FromBytes("Fonts/Broken", c.bytes, "/content/Fonts/Broken.ttf");
            ADD_FAILURE() << "loaded";
        } catch (const engine::FormatException& e) {
            // Searching backwards from position 0 can match only at the start, so a path later in
            // the message fails.
            EXPECT_EQ(std::string(e.what()).rfind("/content/Fonts/Broken.ttf: ", 0), 0u) << e.what();
        }
    }
}
