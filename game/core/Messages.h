#pragma once
// Records carried on the message bus. Plain data; handlers get them by const reference, so a
// subscriber that keeps one (a queue of pick-ups) stores its own copy.
#include <string>

#include "engine/math/Vector3.h"
#include "game/numbers/BigNumber.h"

namespace Messages {

// Coins or gems changed; subscribers re-read the totals.
class CurrencyChange {};

// A cash piece reached a receiver.
class CashPickUp {
public:
    Modules::Patterns::BigNumber Amount;
};

// A general upgrade was bought.
class GeneralItemUpgrade {
public:
    int ItemId = 0;
};

// A blow landed on a rival or on a member of the crew: where, and how many hit points it took.
class FighterHit {
public:
    engine::Vector3 Position;
    int Damage = 0;
    bool OnRival = true;
};

class PlayerExpChange {
public:
    bool IsLevelUp = false;
    int Delta = 0;
};

class ShiftGuideStep {};

class IAPItemChange {
public:
    std::string GoodsId;
};

class TaskChange {};

}  // namespace Messages
