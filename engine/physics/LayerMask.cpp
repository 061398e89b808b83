/*
 * Turns layer names into bit masks and back, using one table of 32 names shared by the whole
 * process. The table fills itself on first access: the built-in names go in first, then the
 * settings file replaces them if it holds a complete, well-formed list. Name and mask lookups go
 * through that accessor, so callers need no set-up call. Masks read from content arrive either as
 * numbers or as arrays of names, and the names resolve through the same table.
 */
#include "engine/physics/LayerMask.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Slots not set here (3, 6, 7 and 16 to 31) stay empty, which marks them as unused.
std::array<std::string, 32> BuiltInNames() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Ground";
    n[9] = "Obstacle";
    n[10] = "Player";
    n[11] = "Homie";
    n[12] = "Enemy";
    n[13] = "Building";
    n[14] = "Money";
    n[15] = "Portal";
    return n;
}

// Read from the content's settings once; outlives Reset, as the content does.
struct Names {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::array<std::string, 32> names;
    bool loaded = false;
};

Names& N() {
    Names& n = Context().Get<Names>();
    if (!n.loaded) {
        // Must be set before LoadSettings, which calls N() itself to store its result; otherwise
        // the two would recurse without end.
        n.loaded = true;
        n.names = BuiltInNames();
        LayerMask::LoadSettings();
    }
    return n;
}

}  // namespace

void LayerMask::SetLayerNames(const std::array<std::string, 32>& names) { N().names = names; }

void LayerMask::LoadSettings() {
    const std::string path = Resources::root() + "/Config/ProjectSettings.json";
    std::ifstream in(path);
    if (!in) return;  // no settings: built-in names
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // test catches.
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("layers") || !j["layers"].is_array() ||
        j["layers"].size() != 32) {
        Log::Error(path + ": \"layers\" must be an array of 32 names; using the built-in layer names");
        return;
    }
    // Filled aside and stored only when complete, so a bad entry at index 20 does not leave the
    // first 20 names replaced.
    std::array<std::string, 32> names;
    for (int i = 0; i < 32; ++i) {
        const auto& e = j["layers"][i];
        if (!e.is_string()) {
            Log::Error(path + ": /layers/" + std::to_string(i) + " is not a text; using the built-in layer names");
            return;
        }
        names[i] = e.get<std::string>();
    }
    N().names = names;
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::FromIndex(int layer) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException("A layer must be in [0, 31].");
    return static_cast<int>(1u << layer);
}

int LayerMask::NameToLayer(const std::string& name) {
    // Unused slots hold "", so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& n = N().names;
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return N().names[layer];
}

void FieldIO<LayerMask>::Read(LayerMask& v, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_number_integer()) {
        const auto n = j.get<std::int64_t>();
        if (n < INT32_MIN || n > UINT32_MAX) ctx.Fail(path, "a layer mask must fit in 32 bits");
        // Signed and unsigned spellings of a mask meet here: -1 and 4294967295 both give the value
        // with all 32 bits set.
        v.value = static_cast<int>(static_cast<std::uint32_t>(n));
        return;
    }
    if (!j.is_array()) ctx.Fail(path, "expected a layer mask (a number or an array of layer names)");
    int mask = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) ctx.Fail(path + "/" + std::to_string(i), "expected a layer name");
        const int layer = LayerMask::NameToLayer(j[i].get<std::string>());
        if (layer < 0) ctx.Fail(path + "/" + std::to_string(i), "unknown layer \"" + j[i].get<std::string>() + "\"");
        mask |= static_cast<int>(1u << layer);
    }
    v.value = mask;
}

}  // namespace engine
