#pragma once
// The sale building's receiver: each arriving piece carries `delta` (minus a tenth of the case,
// set by the sale before the pieces land) as one CashPickUp; the home screen moves it from the
// case into the coins.
#include "engine/core/Behaviour.h"
#include "game/economy/IItemReceiver.h"
#include "game/numbers/BigNumber.h"

namespace Runtime {

class HomeMoneyReceiver : public engine::MonoBehaviour, public IItemReceiver {
public:
    template <class V>
    void Reflect(V&) {}

    Modules::Patterns::BigNumber delta;
    void SetDelta(const Modules::Patterns::BigNumber& value) { delta = value; }

    void OnItemAdded(int quantity) override;
    // Sale pieces deliver the receiver's amount; a piece's own amount is not taken.
    void OnItemAdded(int, const Modules::Patterns::BigNumber&) override {}
};

}  // namespace Runtime
