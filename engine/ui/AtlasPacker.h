#pragma once
// Packs loose images into one atlas texture and its JSON of named rectangles (see SpriteAtlas).
// A source folder holds the PNGs (the file name without extension names the sprite) and an
// optional atlas.json with packing settings and per-sprite borders and pivots:
//   {"padding": 2, "maxSize": 2048, "sprites": {"panel_frame": {"border": [l, b, r, t], "pivot": [x, y]}}}
// Each sprite's edge pixels are repeated into its padding so filtering never bleeds a neighbour in.
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/ImageFile.h"

namespace engine {

struct AtlasInput {
    std::string name;
    render::ImagePixels image;
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};
};

struct AtlasPackSettings {
    int padding = 2;     // transparent pixels between sprites (the repeated edges included)
    int maxSize = 2048;  // largest texture side
};

struct PackedAtlas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top-down
    Json json;                  // the SpriteAtlas form
};

class AtlasPacker {
public:
    // Packs into the smallest power-of-two texture that holds every image, in name order.
    // Throws ArgumentException when they do not fit into maxSize or two share a name.
    static PackedAtlas Pack(std::vector<AtlasInput> inputs, const AtlasPackSettings& settings);
    // Reads a source folder, packs it and writes outBase + ".png" and ".json" (each through a
    // temporary file). Returns the sprite count; throws naming the file at fault.
    static int PackFolder(const std::string& folder, const std::string& outBase);
    // The JSON text as written: one sprite a line, so that a re-pack diffs readably.
    static std::string FormatJson(const Json& atlas);
};

}  // namespace engine
