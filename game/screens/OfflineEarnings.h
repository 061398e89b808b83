#pragma once
// Earnings while away: the headquarters bar keeps earning its per-minute income while the game
// is closed, for at most eight hours. The start of a run reads the stamp that the last pause or
// quit wrote: more than two minutes ago opens OfflineView with the offer; anything else (no
// stamp, a short absence, a stamp in the future after the clock was turned back) earns nothing
// and consumes the stamp, so a run that ends without a stamp (killed) is never paid as time away.
// Collecting adds the coins and consumes the stamp in one write of the saved values.
#include <cstdint>
#include <optional>

#include "game/numbers/BigNumber.h"

namespace Runtime {

class OfflineEarnings {
public:
    static constexpr int64_t MIN_AWAY_SECONDS = 120;
    static constexpr int64_t MAX_PAID_SECONDS = 8 * 3600;

    struct Offer {
        int64_t stamp = 0;
        int64_t awaySeconds = 0;
        // The away time that earns: awaySeconds capped at MAX_PAID_SECONDS.
        int64_t paidSeconds = 0;
        Modules::Patterns::BigNumber perMinute;
        Modules::Patterns::BigNumber amount;
        bool IsCapped() const { return awaySeconds > paidSeconds; }
    };

    // Whole coins earned in `seconds` at `perMinute`: floor(perMinute x seconds / 60), exact.
    static Modules::Patterns::BigNumber Earned(const Modules::Patterns::BigNumber& perMinute, int64_t seconds);
    // The offer for a stamp at `now` (UTC seconds); none without a stamp (0), for an absence of
    // two minutes or less and for a stamp in the future.
    static std::optional<Offer> Compute(int64_t stamp, int64_t now, const Modules::Patterns::BigNumber& perMinute);
    // The offer of the saved stamp now, at the bar's current income.
    static std::optional<Offer> Pending();

    // At start: opens OfflineView when there is an offer; otherwise consumes the stamp (a stamp
    // in the future is logged). True when the window opened.
    static bool CheckOnStart();
    // Pays `offer.amount` once: the coins and the cleared stamp reach the store in one write,
    // so a kill at any moment leaves either both or neither. False (nothing paid) when the stamp
    // is already consumed.
    static bool Collect(const Offer& offer);
};

}  // namespace Runtime
