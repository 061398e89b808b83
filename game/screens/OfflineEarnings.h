#pragma once
// Earnings while away: the headquarters bar keeps earning its per-minute income while the game
// is closed, for at most eight hours. A running game stamps the time when it pauses or quits and
// every ten seconds on the way (STAMP_SECONDS), so a game that was killed loses at most those
// seconds of its time away. The start of a run reads the stamp: more than two minutes ago adds
// the absence to the offer, which is kept (OfflineAwaySeconds) until it is collected, through any
// number of quits and kills; anything else (no stamp, a short absence, a stamp in the future after
// the clock was turned back) earns nothing. Then the stamp follows the new run. Collecting adds
// the coins and ends the offer in one write of the saved values.
#include <cstdint>
#include <optional>

#include "game/numbers/BigNumber.h"

namespace Runtime {

class OfflineEarnings {
public:
    static constexpr int64_t MIN_AWAY_SECONDS = 120;
    static constexpr int64_t STAMP_SECONDS = 10;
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
    // The offer for an absence of `awaySeconds`; none for none.
    static std::optional<Offer> ForAbsence(int64_t awaySeconds, const Modules::Patterns::BigNumber& perMinute);
    // The saved offer not yet collected, at the bar's current income.
    static std::optional<Offer> Pending();

    // At start: adds the absence since the saved stamp to the offer (a stamp in the future is
    // logged), stamps the start of this run and opens OfflineView when there is an offer. True
    // when the window opened.
    static bool CheckOnStart();
    // Stamps the time now (pause, quit, and every STAMP_SECONDS while running); the offer stays.
    static void Stamp();
    // Pays `offer.amount` once: the coins and the end of the offer reach the store in one write,
    // so a kill at any moment leaves either both or neither. False (nothing paid) when the offer
    // is already collected.
    static bool Collect(const Offer& offer);
};

}  // namespace Runtime
