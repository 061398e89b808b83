#pragma once
// The cash case the leader carries through a run, and the one owner of it: the cash in it, the
// part of a sale still on its way out, and the rules that fill it, sell it and empty it. The sale
// area sells it, the home screen lands pick-ups in it and shows it, a reset empties it. Never
// stored: a new run starts with an empty case; the coins of a sale are saved when it starts.
#include "game/numbers/BigNumber.h"

namespace Data::Manager {

class CashCase {
public:
    // Cash in the case, not capped at the capacity; zero at every launch.
    const Modules::Patterns::BigNumber& Amount() const { return amount; }
    // The part of the case a sale has already turned into coins and whose pieces are still on
    // their way out of it.
    const Modules::Patterns::BigNumber& InFlight() const { return inFlight; }

    // What a sale started now sells: the case less what earlier sales still carry out.
    Modules::Patterns::BigNumber Sellable() const { return amount - inFlight; }
    // Starts a sale of Sellable() and returns it; zero, and no change, when there is nothing to
    // sell. The coins are the player's from now on, in one saved write, so a kill while the
    // pieces fly loses none of them; the pieces only carry the cash out of the case.
    Modules::Patterns::BigNumber Sell();

    // A pick-up the home screen lands in the case: a positive amount fills it (past the capacity
    // too); a negative one is a sale piece carrying that much out. What a sale credited when it
    // started is only released for showing; anything beyond it is credited as coins here. True
    // when coins were credited (CurrencyChange has gone out); false when the shown coins alone
    // change (ShownCoins) or nothing left the case.
    bool AddPickUp(const Modules::Patterns::BigNumber& delta);

    // The coin total as the HUD shows it: the saved coins less what a sale still carries (below
    // zero when the stored total is). Coins a sale has credited show up as its pieces land.
    Modules::Patterns::BigNumber ShownCoins() const;
    // The amount as the case's text shows it at rest: the amount itself, within [0, capacity].
    Modules::Patterns::BigNumber ShownAmount(const Modules::Patterns::BigNumber& capacity) const;

    // Empty, nothing in flight: a new run, a reset of the progress.
    void Reset();
    // Puts exactly `cash` in the case, coins and a sale in flight untouched: a case set up by
    // hand (tests, benches). Play changes it only through AddPickUp, Sell and Reset.
    void SetAmount(const Modules::Patterns::BigNumber& cash) { amount = cash; }

private:
    Modules::Patterns::BigNumber amount = Modules::Patterns::BigNumber::Zero;
    Modules::Patterns::BigNumber inFlight = Modules::Patterns::BigNumber::Zero;
};

}  // namespace Data::Manager
