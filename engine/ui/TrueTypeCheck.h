#pragma once
// The font rasteriser trusts every offset, length and count it finds in a font file. This checks,
// before it runs, everything it will read for the glyphs a font bakes, and maps the code points
// to glyphs itself, so that a damaged or hostile file is refused instead of read out of bounds.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::truetype {

struct Checked {
    std::vector<int> glyphs;  // one per code point asked for; 0 (the missing glyph) where none
};

// Throws FormatException("<name>: <what is wrong>") for a file the rasteriser cannot read safely.
Checked Check(const std::vector<unsigned char>& file, const std::string& name, int firstCodePoint, int count);

}  // namespace engine::truetype
