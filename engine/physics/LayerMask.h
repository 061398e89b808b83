#pragma once
// Layers 0 to 31 and 32-bit masks over them. Names come from
// assets/Resources/Config/ProjectSettings.json ("layers": 32 names, "" for unused slots),
// read on first use; without the file the built-in names below apply.
#include <array>
#include <initializer_list>
#include <string>

#include "engine/assets/Reflection.h"

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}  // NOLINT: masks convert like ints
    constexpr operator int() const { return value; }

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1) != 0; }

    // Mask with the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> names);
    // Mask with the bit of one layer index; ArgumentOutOfRangeException outside [0, 31].
    static int FromIndex(int layer);
    // Layer index of a name, or -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    // Name of a layer index, "" for unnamed or out-of-range indices.
    static std::string LayerToName(int layer);

    // Replaces the names (tests, tools); LoadSettings reads them again from the settings file.
    static void SetLayerNames(const std::array<std::string, 32>& names);
    static void LoadSettings();
};

// Scene-set masks read as a number ("_GroundLayers": 256) or as layer names
// ("_GroundLayers": ["Ground"]); they are written as the number.
template <>
struct FieldIO<LayerMask> {
    static void Read(LayerMask& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const LayerMask& v, WriteContext&) { return v.value; }
};

}  // namespace engine
