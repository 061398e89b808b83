/*
 * Checks whether the stored coins, gems or keys cover an amount, and changes the coin and gem
 * totals. CoinsChange and GemsChange follow one path: test a deduction, compute the new total,
 * store it through CommonDataCollection, then publish CurrencyChange. Purchase runs CoinsChange
 * and the caller's delivery step inside one SaveBatch. No balance is held here; it is read from
 * CommonDataCollection when needed.
 */
#include "game/data/CurrencyDataManager.h"

#include <cmath>

#include "engine/core/Exceptions.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/Currency.h"
#include "game/data/NumberUtils.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/SaveBatch.h"

namespace Data::Manager {

using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;
using Runtime::Currency;

namespace {

void Announce() { Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{}); }

int32_t CountValue(const std::any& value, const char* currency) {
    // any_cast matches the exact type and converts nothing: an int64_t or a float holding 5 throws
    // as well.
    if (const int32_t* count = std::any_cast<int32_t>(&value)) return *count;
    throw engine::InvalidCastException(std::string("Specified cast is not valid: the ") + currency +
                                       " amount must be a 32-bit integer");
}

}  // namespace

bool CurrencyDataManager::IsCurrencyEnough(int currency, const std::any& value) const {
    switch (currency) {
        case Currency::Coins: {
            const BigNumber* price = std::any_cast<BigNumber>(&value);
            if (price == nullptr) {
                throw engine::InvalidCastException("Specified cast is not valid: the coin amount must be a BigNumber");
            }
            return *price <= CommonDataCollection::Coins();
        }
        case Currency::Gems:
            return CommonDataCollection::Gems() >= CountValue(value, "gem");
        case Currency::Keys:
            return CommonDataCollection::Keys() >= CountValue(value, "key");
        default:
            return false;
    }
}

bool CurrencyDataManager::IsCurrencyEnough(int currency, const BigNumber& value) const {
    // The explicit std::any selects the type-checked overload; passing the value itself would call
    // this function again without end.
    return IsCurrencyEnough(currency, std::any(value));
}

bool CurrencyDataManager::IsCurrencyEnough(int currency, float value) const {
    switch (currency) {
        case Currency::Coins:
            return BigNumber::One * static_cast<double>(value) <= CommonDataCollection::Coins();
        case Currency::Gems:
            // For 2.5, 2 gems are enough, while the coin case above keeps the fraction and needs
            // 2.5.
            return CommonDataCollection::Gems() >= TruncateToInt32(value);
        case Currency::Keys:
            return CommonDataCollection::Keys() >= TruncateToInt32(value);
        default:
            return false;
    }
}

bool CurrencyDataManager::CoinsChange(const BigNumber& delta, bool isDeduction) {
    const BigNumber current = CommonDataCollection::Coins();
    BigNumber total;
    if (isDeduction) {
        // A price equal to the total passes and leaves zero.
        if (!IsCurrencyEnough(Currency::Coins, delta)) return false;
        total = current - delta;
    } else {
        total = current + delta;
    }
    CommonDataCollection::SetCoins(total);
    // Published after the store, so a subscriber that reads the total gets the new one.
    Announce();
    return true;
}

bool CurrencyDataManager::Purchase(const BigNumber& price, const std::function<void()>& receive) {
    // Declared outside the try so the handler can tell whether coins were taken.
    bool paid = false;
    try {
        // Scoped to the try block: on a throw its destructor runs before the handler, so the
        // announcement there follows the rollback.
        Modules::Database::SaveBatch batch;
        paid = CoinsChange(price, true);
        if (paid) receive();
        batch.Commit();
    } catch (...) {
        // The batch has given the coins back: the screens show the total as it is again.
        if (paid) Announce();
        throw;
    }
    return paid;
}

bool CurrencyDataManager::GemsChange(int32_t delta, bool isDeduction) {
    if (isDeduction && !IsCurrencyEnough(Currency::Gems, static_cast<float>(delta))) return false;
    const int64_t current = CommonDataCollection::Gems();
    // Computed in 64 bits because 2147483647 + 1 would overflow int32_t; SaturateInt32 then brings
    // the sum back into range.
    const int64_t total = isDeduction ? current - delta : current + delta;
    CommonDataCollection::SetGems(SaturateInt32(total));
    Announce();
    return true;
}

}  // namespace Data::Manager
