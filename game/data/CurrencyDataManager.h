#pragma once
// The only place where coins and gems change: affordability, adding and deducting, storing the
// new total and announcing it with CurrencyChange.
#include <any>
#include <cstdint>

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

private:
    friend class Modules::Patterns::Singleton<CurrencyDataManager>;
    CurrencyDataManager() = default;
};

}  // namespace Data::Manager
