#pragma once
// What an arriving cash piece calls on its destination. World pieces of the straight flight
// deliver their own amount; arc flights and screen-space pieces deliver the receiver's own.
#include "game/numbers/BigNumber.h"

namespace Runtime {

class IItemReceiver {
public:
    virtual ~IItemReceiver() = default;
    virtual void OnItemAdded(int quantity) = 0;
    virtual void OnItemAdded(int quantity, const Modules::Patterns::BigNumber& amount) = 0;
};

}  // namespace Runtime
