/*
 * Turns the saved stamp into an offer of coins and pays it at most once. The stamp is the shared
 * state: non-zero means an absence not yet settled, zero means nothing to pay. Compute works only
 * on its arguments, and Pending feeds it the saved stamp, the clock and the bar's income.
 * CheckOnStart uses Pending only to decide whether to open the window; Collect pays the offer it
 * is handed and checks nothing but the stamp.
 */
#include "game/screens/OfflineEarnings.h"

#include "engine/core/Log.h"
#include "game/data/CurrencyDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/CommonDataKey.h"
#include "game/persistence/SaveBatch.h"
#include "game/platform/TimeUtils.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

namespace Runtime {

using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;

// For 7 a minute over 100 s the product is 700, its remainder by 60 is 40, and (700 - 40) / 60
// gives 11 whole coins.
BigNumber OfflineEarnings::Earned(const BigNumber& perMinute, int64_t seconds) {
    if (seconds <= 0 || !perMinute.IsPositive()) return BigNumber::Zero;
    const BigNumber perMinuteSeconds = perMinute * BigNumber(static_cast<double>(seconds));
    const BigNumber sixty(60.0);
    // The remainder first, so the quotient is a whole number and exact.
    return (perMinuteSeconds - perMinuteSeconds % sixty) / sixty;
}

std::optional<OfflineEarnings::Offer> OfflineEarnings::Compute(int64_t stamp, int64_t now, const BigNumber& perMinute) {
    // Exactly 120 s away gives no offer, 121 s does.
    if (stamp <= 0 || now < stamp || now - stamp <= MIN_AWAY_SECONDS) return std::nullopt;
    Offer offer;
    offer.stamp = stamp;
    offer.awaySeconds = now - stamp;
    // Ten hours away is 36000 s, of which 28800 s are paid, and IsCapped() is then true.
    offer.paidSeconds = offer.awaySeconds < MAX_PAID_SECONDS ? offer.awaySeconds : MAX_PAID_SECONDS;
    offer.perMinute = perMinute;
    offer.amount = Earned(perMinute, offer.paidSeconds);
    return offer;
}

std::optional<OfflineEarnings::Offer> OfflineEarnings::Pending() {
    return Compute(CommonDataCollection::OfflineTimestamp(), Modules::Utilities::TimeUtils::GetCurrentUTCSeconds(),
                   Data::Manager::UpgradeDataManager::Instance().GetHQBarRevPerMin());
}

bool OfflineEarnings::CheckOnStart() {
    const int64_t stamp = CommonDataCollection::OfflineTimestamp();
    // Leaves before the write below, as there is no stamp to consume.
    if (stamp == 0) return false;
    const int64_t now = Modules::Utilities::TimeUtils::GetCurrentUTCSeconds();
    if (Pending()) {
        UIManager::Instance()->OpenWindow(WindowID::OfflineView, UILayer::OVERLAY_UPPER);
        // The stamp stays in place here, because Collect refuses to pay once it is zero.
        return true;
    }
    if (now < stamp)
        engine::Log::Warning("OfflineEarnings: the last session ended " + std::to_string(stamp - now) +
                             " s in the future (the clock was turned back); nothing is earned for it");
    CommonDataCollection::SetOfflineTimestamp(0);
    return false;
}

bool OfflineEarnings::Collect(const Offer& offer) {
    if (CommonDataCollection::OfflineTimestamp() == 0) return false;
    // The earnings and the end of the offer land on disk together: never paid twice, never lost.
    Modules::Database::SaveBatch batch;
    CommonDataCollection::Data().SetValue<int64_t>(std::string(Data::DBCollection::CommonDataKey::OfflineTimestamp), 0);
    Data::Manager::CurrencyDataManager::Instance().CoinsChange(offer.amount, false);
    batch.Commit();
    return true;
}

}  // namespace Runtime
