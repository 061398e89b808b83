#pragma once
// The only place where coins and gems change: affordability, adding and deducting, storing the
// new total and announcing it with CurrencyChange.
#include <any>
#include <cstdint>
#include <functional>

#include "game/core/Singleton.h"
#include "game/numbers/BigNumber.h"

namespace Data::Manager {

class CurrencyDataManager : public Modules::Patterns::Singleton<CurrencyDataManager> {
public:
    // Coins take a BigNumber, gems and keys an int32_t; a value of another type is an
    // invalid-cast error. Unknown currency ids are never enough.
    bool IsCurrencyEnough(int currency, const std::any& value) const;
    bool IsCurrencyEnough(int currency, const Modules::Patterns::BigNumber& value) const;
    // Coins compare against the float's exact value, gems and keys against it truncated.
    bool IsCurrencyEnough(int currency, float value) const;

    // Adds `delta` (whatever its sign), or deducts it when the coins suffice; false and no
    // change when they do not. Saves and publishes CurrencyChange on success.
    bool CoinsChange(const Modules::Patterns::BigNumber& delta, bool isDeduction);
    bool GemsChange(int32_t delta, bool isDeduction);

    // A purchase: deducts `price` and, when the coins suffice, runs `receive`, which hands over
    // what was bought. The deduction and every save `receive` makes land in the store together
    // or not at all: after a kill the coins and the goods agree, and when `receive` throws the
    // purchase is undone (coins included, announced again) and the error goes on to the caller.
    // False and no change when the coins do not suffice.
    bool Purchase(const Modules::Patterns::BigNumber& price, const std::function<void()>& receive);

private:
    friend class Modules::Patterns::Singleton<CurrencyDataManager>;
    CurrencyDataManager() = default;
};

}  // namespace Data::Manager
