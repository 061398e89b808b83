#pragma once
// A pooled cash drop carrying one amount. Kept for content that pools drops; the game's own loot
// uses the collect pieces.
#include "engine/core/Behaviour.h"
#include "game/core/PoolableObject.h"
#include "game/numbers/BigNumber.h"

namespace Runtime {

class DropMoney : public engine::MonoBehaviour, public Modules::Patterns::PoolableObject {
public:
    template <class V>
    void Reflect(V&) {}

    const Modules::Patterns::BigNumber& SingleNumber() const { return singleNumber; }
    void SetNumber(const Modules::Patterns::BigNumber& number) { singleNumber = number; }

    void OnObjectReset() override {}
    void OnObjectRecycle() override {}

private:
    Modules::Patterns::BigNumber singleNumber;
};

}  // namespace Runtime
