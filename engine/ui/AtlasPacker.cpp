/*
 * Packs sprite images into one texture plus JSON that gives each sprite's rectangle. PackFolder
 * checks a folder's optional settings and decodes its images, then hands both to Pack. Pack tries
 * candidate texture sizes from the smallest area up until TryPack places every sprite, then Blit
 * copies the pixels and the JSON is built from the same placements. Placements count rows from the
 * top and the JSON from the bottom, so Pack flips y once, while writing the rectangles. Nothing is
 * written to disk until packing has succeeded.
 */
#include "engine/ui/AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Exceptions.h"
#include "engine/render/PngWriter.h"

namespace engine {
namespace {

// Width in pixels of the repeated edge on each side of a sprite. The cell size and offset in
// TryPack, the gap in Pack and the loops in Blit all rely on this one value, so they stay in step
// if it changes.
constexpr int kExtrude = 1;

struct Placement {
    int x = 0, y = 0;  // top-left of the sprite itself, rows top-down
};

// Packs every input into w x h; false when one does not fit.
bool TryPack(const std::vector<AtlasInput>& inputs, int gap, int w, int h, std::vector<Placement>& out) {
    // One node per pixel of width, the count stb_rect_pack asks for so that it never runs out of
    // nodes and rejects a layout that would fit.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    std::vector<stbrp_rect> rects(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // The cell covers the sprite, its repeated edge on both sides and the gap. A 30 pixel wide
        // sprite with a gap of 0 takes 32 pixels, with a gap of 3 it takes 35. The gap sits on the
        // right and bottom of each cell, also at the border of the texture.
        rects[i].w = inputs[i].image.width + 2 * kExtrude + gap;
        rects[i].h = inputs[i].image.height + 2 * kExtrude + gap;
    }
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), static_cast<int>(nodes.size()));
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    out.assign(inputs.size(), Placement{});
    // The id leads back to the input index, so out[i] belongs to inputs[i] whatever order the
    // packer leaves the rectangles in. Adding kExtrude moves from the cell's corner to the
    // sprite's own corner. On failure, out keeps its previous contents.
    for (const stbrp_rect& r : rects) out[static_cast<size_t>(r.id)] = {r.x + kExtrude, r.y + kExtrude};
    return true;
}

// Copies a sprite together with its repeated edge. The loops run kExtrude pixels past each side,
// which stays inside the texture because TryPack reserved that room around the placement.
void Blit(const AtlasInput& in, const Placement& at, PackedAtlas& atlas) {
    const int w = in.image.width, h = in.image.height;
    for (int y = -kExtrude; y < h + kExtrude; ++y) {
        // Clamping makes outside rows read the nearest real one: y = -1 takes row 0 and y = h
        // takes row h - 1. Columns work the same way, so corners repeat the corner pixel. An empty
        // image would have no row to clamp to, which is why Pack rejects those first.
        const int sy = std::clamp(y, 0, h - 1);
        for (int x = -kExtrude; x < w + kExtrude; ++x) {
            const int sx = std::clamp(x, 0, w - 1);
            const uint8_t* src = &in.image.rgba[(static_cast<size_t>(sy) * w + sx) * 4];
            uint8_t* dst = &atlas.rgba[(static_cast<size_t>(at.y + y) * atlas.width + (at.x + x)) * 4];
            std::memcpy(dst, src, 4);
        }
    }
}

// A file that cannot be opened gives an empty string here, which PackFolder then reports as
// malformed JSON.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes beside the destination and renames over it, so a reader finds either the old text or the
// new one, not a half-written file.
void WriteAtomically(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename. Binary mode
        // keeps the line ends the same on every platform.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o << text;
        if (!o) throw FormatException(tmp + ": cannot be written");
    }
    std::filesystem::rename(tmp, path);
}

}  // namespace

PackedAtlas AtlasPacker::Pack(std::vector<AtlasInput> inputs, const AtlasPackSettings& settings) {
    // Sorting brings equal names next to each other, so the duplicate check below needs to compare
    // neighbours only. It also fixes the order of the sprites in the JSON.
    std::sort(inputs.begin(), inputs.end(), [](const AtlasInput& a, const AtlasInput& b) { return a.name < b.name; });
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].image.width <= 0 || inputs[i].image.height <= 0)
            throw ArgumentException("Atlas sprite \"" + inputs[i].name + "\" has no pixels");
        if (i > 0 && inputs[i].name == inputs[i - 1].name)
            throw ArgumentException("Two atlas sprites are named \"" + inputs[i].name + "\"");
    }
    // The repeated edges of two neighbours already use 2 pixels of the padding, and the gap is
    // what remains: padding 5 leaves 3, padding 2 leaves 0. A padding below 2 also leaves 0, so
    // sprites still stand 2 pixels apart.
    const int gap = std::max(0, settings.padding - 2 * kExtrude);
    long long area = 0;
    for (const AtlasInput& in : inputs)
        area += static_cast<long long>(in.image.width + 2 * kExtrude + gap) * (in.image.height + 2 * kExtrude + gap);
    // Candidate sizes, smallest area first and squarer first among equals.
    std::vector<std::pair<int, int>> sizes;
    // Sides are powers of two from 16, so a maxSize of 1000 stops at 512, and one below 16 gives
    // no candidates and ends in the exception at the bottom. The area test drops only sizes that
    // cannot work; whether the shapes fit is left to TryPack.
    for (int w = 16; w <= settings.maxSize; w *= 2)
        for (int h = 16; h <= settings.maxSize; h *= 2)
            if (static_cast<long long>(w) * h >= area) sizes.emplace_back(w, h);
    // For an area of 1024, 32 x 32 comes before 16 x 64, as its sides differ by 0 instead of 48.
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        const long long aa = static_cast<long long>(a.first) * a.second,
                        bb = static_cast<long long>(b.first) * b.second;
        if (aa != bb) return aa < bb;
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    std::vector<Placement> places;
    for (auto [w, h] : sizes) {
        if (!TryPack(inputs, gap, w, h, places)) continue;
        PackedAtlas atlas;
        atlas.width = w;
        atlas.height = h;
        // Zero bytes make whatever no sprite covers fully transparent.
        atlas.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        Json sprites = Json::array();
        for (size_t i = 0; i < inputs.size(); ++i) {
            const AtlasInput& in = inputs[i];
            Blit(in, places[i], atlas);
            // The JSON counts rows from the bottom, as textures do.
            const int bottom = h - (places[i].y + in.image.height);
            // A 30 x 30 sprite at (1, 1) in a 32 x 32 texture gets bottom = 32 - (1 + 30) = 1. The
            // rectangle leaves out the repeated edge. Border and pivot are added only when they
            // differ from the defaults of no border and a centred pivot.
            Json s = {{"name", in.name}, {"rect", {places[i].x, bottom, in.image.width, in.image.height}}};
            if (in.border.x > 0 || in.border.y > 0 || in.border.z > 0 || in.border.w > 0)
                s["border"] = {in.border.x, in.border.y, in.border.z, in.border.w};
            if (in.pivot.x != 0.5f || in.pivot.y != 0.5f) s["pivot"] = {in.pivot.x, in.pivot.y};
            sprites.push_back(std::move(s));
        }
        atlas.json = {{"width", w}, {"height", h}, {"sprites", std::move(sprites)}};
        return atlas;
    }
    throw ArgumentException("The atlas sprites do not fit into " + std::to_string(settings.maxSize) + " x " +
                            std::to_string(settings.maxSize) + " pixels");
}

// Lays the text out by hand to keep each sprite on one line. The width, height and sprites keys
// must exist, as Pack always sets them.
std::string AtlasPacker::FormatJson(const Json& atlas) {
    std::string out = "{\n  \"width\": " + atlas["width"].dump() + ",\n  \"height\": " + atlas["height"].dump() +
                      ",\n  \"sprites\": [";
    const Json& sprites = atlas["sprites"];
    // Whole numbers lose their fraction, so a border of 4.0 is written as 4, while 0.25 goes
    // through dump unchanged.
    auto number = [](const Json& v) {
        const double d = v.get<double>();
        return d == static_cast<double>(static_cast<long long>(d)) ? std::to_string(static_cast<long long>(d))
                                                                   : v.dump();
    };
    auto list = [&](const Json& a) {
        std::string s = "[";
        for (size_t k = 0; k < a.size(); ++k) s += (k ? ", " : "") + number(a[k]);
        return s + "]";
    };
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Json& s = sprites[i];
        std::string line = "{\"name\": " + s["name"].dump() + ", \"rect\": " + list(s["rect"]);
        for (const char* key : {"border", "pivot"})
            if (s.contains(key)) line += std::string(", \"") + key + "\": " + list(s[key]);
        out += (i ? ",\n    " : "\n    ") + line + "}";
    }
    out += sprites.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

int AtlasPacker::PackFolder(const std::string& folder, const std::string& outBase) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder)) throw ArgumentException("No atlas source folder " + folder);
    AtlasPackSettings settings;
    // Kept aside until the images are decoded, because borders are checked against image sizes.
    std::map<std::string, Json> perSprite;
    const fs::path settingsFile = fs::path(folder) / "atlas.json";
    std::string settingsName = settingsFile.string();
    if (fs::exists(settingsFile)) {
        Json j;
        try {
            j = Json::parse(ReadFile(settingsFile));
        } catch (const Json::parse_error& e) {
            throw ContentException(settingsName, "", std::string("malformed JSON: ") + e.what());
        }
        if (!j.is_object()) throw ContentException(settingsName, "", "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "padding" || k == "maxSize") {
                // Zero passes here: a padding of 0 is usable, but a maxSize of 0 makes Pack throw
                // because nothing fits.
                if (!it->is_number_integer() || it->get<int>() < 0)
                    throw ContentException(settingsName, "/" + k, "expected a non-negative integer");
                (k == "padding" ? settings.padding : settings.maxSize) = it->get<int>();
            } else if (k == "sprites") {
                if (!it->is_object())
                    throw ContentException(settingsName, "/sprites", "expected an object of sprite names");
                for (auto s = it->begin(); s != it->end(); ++s) perSprite[s.key()] = *s;
            } else {
                throw ContentException(settingsName, "/" + k, "unknown field \"" + k + "\"");
            }
        }
    }
    std::vector<AtlasInput> inputs;
    std::vector<fs::path> files;
    // Subfolders are not searched, and the extension must be lower case to match.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
    // Directory iteration has no set order; sorting makes the first unreadable file reported the
    // same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        AtlasInput in;
        in.name = f.stem().string();
        std::string error;
        if (!render::DecodeImageFile(f.string(), in.image, error))
            throw FormatException(f.string() + ": not a readable image (" + error + ")");
        inputs.push_back(std::move(in));
    }
    if (inputs.empty()) throw ArgumentException("No PNG images in " + folder);
    for (auto& [name, s] : perSprite) {
        const std::string p = "/sprites/" + name;
        // The name is copied into the lambda under a new name because structured bindings cannot
        // be captured directly before C++20.
        auto in = std::find_if(inputs.begin(), inputs.end(),
                               [&wanted = name](const AtlasInput& a) { return a.name == wanted; });
        if (in == inputs.end()) throw ContentException(settingsName, p, "no image " + name + ".png in the folder");
        if (!s.is_object()) throw ContentException(settingsName, p, "expected an object");
        for (auto it = s.begin(); it != s.end(); ++it) {
            const bool border = it.key() == "border";
            if (!border && it.key() != "pivot")
                throw ContentException(settingsName, p + "/" + it.key(), "unknown field \"" + it.key() + "\"");
            const size_t n = border ? 4 : 2;
            if (!it->is_array() || it->size() != n)
                throw ContentException(settingsName, p + "/" + it.key(),
                                       border ? "expected [left, bottom, right, top]" : "expected [x, y]");
            for (const Json& v : *it)
                if (!v.is_number()) throw ContentException(settingsName, p + "/" + it.key(), "expected numbers");
            const Json& v = *it;
            if (border) {
                in->border = Vector4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
                // Opposite borders may meet but not overlap: on a 16 pixel wide image, left 8 and
                // right 8 pass, while 8 and 9 throw.
                if (in->border.x < 0 || in->border.y < 0 || in->border.z < 0 || in->border.w < 0 ||
                    in->border.x + in->border.z > static_cast<float>(in->image.width) ||
                    in->border.y + in->border.w > static_cast<float>(in->image.height))
                    throw ContentException(settingsName, p + "/border",
                                           "borders must be positive and fit inside the image");
            } else {
                in->pivot = Vector2(v[0].get<float>(), v[1].get<float>());
            }
        }
    }
    // Taken now because the next line moves the inputs away.
    const int count = static_cast<int>(inputs.size());
    PackedAtlas atlas = Pack(std::move(inputs), settings);
    fs::path out(outBase);
    if (out.has_parent_path()) fs::create_directories(out.parent_path());
    // The image goes first, so if it cannot be written the JSON on disk stays as it was.
    if (!render::PngWriter::WriteRgba(outBase + ".png", atlas.width, atlas.height, atlas.rgba))
        throw FormatException(outBase + ".png: cannot be written");
    WriteAtomically(outBase + ".json", FormatJson(atlas.json));
    return count;
}

}  // namespace engine
