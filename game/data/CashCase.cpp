#include "game/data/CashCase.h"

#include "game/data/CurrencyDataManager.h"
#include "game/persistence/CommonDataCollection.h"

namespace Data::Manager {

using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;

BigNumber CashCase::Sell() {
    const BigNumber cash = Sellable();
    if (!(cash > BigNumber::Zero)) return BigNumber::Zero;
    // Marked before the credit: the coin total the credit announces already leaves it out.
    inFlight = inFlight + cash;
    CurrencyDataManager::Instance().CoinsChange(cash, false);
    return cash;
}

bool CashCase::AddPickUp(const BigNumber& delta) {
    amount = amount + delta;
    if (!delta.IsNegative()) return false;
    const BigNumber out = BigNumber::Zero - delta;
    const BigNumber released = out < inFlight ? out : inFlight;
    inFlight = inFlight - released;
    if (!(out > released)) return false;
    CurrencyDataManager::Instance().CoinsChange(out - released, false);
    return true;
}

BigNumber CashCase::ShownCoins() const {
    // The stored total as it is, below zero too (the GM panel can set that); a sale's credit
    // still in flight never takes it below what was stored before the sale.
    return CommonDataCollection::Coins() - inFlight;
}

BigNumber CashCase::ShownAmount(const BigNumber& capacity) const {
    // The amount itself, not capacity x a float fill: 45 of 50 reads "45", never "44.99".
    if (amount.IsNegative()) return BigNumber::Zero;
    return amount < capacity ? amount : capacity;
}

void CashCase::Reset() {
    amount = BigNumber::Zero;
    inFlight = BigNumber::Zero;
}

}  // namespace Data::Manager
