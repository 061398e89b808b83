/*
 * Gives the object's mesh renderer a material in its albedo and rim colours, sharing one material
 * among objects whose colours are equal.
 */
#include "game/crowd/FlatColor.h"

#include <map>
#include <memory>
#include <tuple>

#include "engine/assets/Reflection.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Runtime {

namespace {
using Key = std::tuple<float, float, float, float, float, float, float, float>;
// Created on first use and kept from then on; the map's shared pointers hold each material even
// when no renderer uses it.
std::map<Key, std::shared_ptr<engine::Material>>& Shared() {
    static std::map<Key, std::shared_ptr<engine::Material>> materials;
    return materials;
}
}  // namespace

void FlatColor::Apply() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) return;
    if (!_Choices.empty())
        _Color = _Choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_Choices.size())))];
    const Key key{_Color.r, _Color.g, _Color.b, _Color.a, _RimColor.r, _RimColor.g, _RimColor.b, _RimColor.a};
    // A new key yields an empty slot, which is filled once and then reused. A single differing
    // component, alpha included, makes another material.
    auto& slot = Shared()[key];
    if (!slot) {
        slot = std::make_shared<engine::Material>();
        slot->name = "FlatColor";
        slot->SetColor("_AlbedoColor", _Color);
        slot->SetColor("_RimColor", _RimColor);
    }
    renderer->SetSharedMaterial(slot);
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::FlatColor)
