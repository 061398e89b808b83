#pragma once
// The player's receiver of loot: every arriving piece becomes one CashPickUp, which the home
// screen adds to the cash case.
#include "engine/core/Behaviour.h"
#include "game/economy/IItemReceiver.h"
#include "game/numbers/BigNumber.h"

namespace Runtime {

class DropMoneyReceiver : public engine::MonoBehaviour, public IItemReceiver {
public:
    template <class V>
    void Reflect(V&) {}

    // Pieces without an amount of their own deliver this one.
    void setDelta(const Modules::Patterns::BigNumber& value) { selfDelta = value; }
    const Modules::Patterns::BigNumber& SelfDelta() const { return selfDelta; }

    void OnItemAdded(int quantity) override;
    void OnItemAdded(int quantity, const Modules::Patterns::BigNumber& amount) override;

private:
    Modules::Patterns::BigNumber selfDelta;
};

}  // namespace Runtime
