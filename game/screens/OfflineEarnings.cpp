/*
 * Turns time away into coins in two stages. CheckOnStart folds the time since the last stamp into
 * a saved count of seconds, and that count, not a coin amount, is what survives between runs.
 * Pending prices it at the current income, and Collect pays the priced offer and sets the count
 * back to zero. Stamp must keep running during play, or time spent playing would count as time
 * away.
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

BigNumber OfflineEarnings::Earned(const BigNumber& perMinute, int64_t seconds) {
    if (seconds <= 0 || !perMinute.IsPositive()) return BigNumber::Zero;
    const BigNumber perMinuteSeconds = perMinute * BigNumber(static_cast<double>(seconds));
    // With 7 per minute for 90 s the product is 630, the remainder 30, and (630 - 30) / 60 gives
    // 10 coins.
    const BigNumber sixty(60.0);
    // The remainder first, so the quotient is a whole number and exact.
    return (perMinuteSeconds - perMinuteSeconds % sixty) / sixty;
}

std::optional<OfflineEarnings::Offer> OfflineEarnings::Compute(int64_t stamp, int64_t now, const BigNumber& perMinute) {
    // Exactly 120 s away still gives no offer; 121 s does.
    if (stamp <= 0 || now < stamp || now - stamp <= MIN_AWAY_SECONDS) return std::nullopt;
    auto offer = ForAbsence(now - stamp, perMinute);
    if (offer) offer->stamp = stamp;
    return offer;
}

std::optional<OfflineEarnings::Offer> OfflineEarnings::ForAbsence(int64_t awaySeconds, const BigNumber& perMinute) {
    if (awaySeconds <= 0) return std::nullopt;
    Offer offer;
    offer.awaySeconds = awaySeconds;
    // Ten hours away is 36000 s, of which 28800 are paid, so IsCapped reads true.
    offer.paidSeconds = offer.awaySeconds < MAX_PAID_SECONDS ? offer.awaySeconds : MAX_PAID_SECONDS;
    offer.perMinute = perMinute;
    offer.amount = Earned(perMinute, offer.paidSeconds);
    return offer;
}

// The offer's stamp stays 0 here, because the saved seconds may add up several absences. An income
// that rose since then applies to all of them.
std::optional<OfflineEarnings::Offer> OfflineEarnings::Pending() {
    return ForAbsence(CommonDataCollection::OfflineAwaySeconds(),
                      Data::Manager::UpgradeDataManager::Instance().GetHQBarRevPerMin());
}

bool OfflineEarnings::CheckOnStart() {
    const int64_t stamp = CommonDataCollection::OfflineTimestamp();
    const int64_t now = Modules::Utilities::TimeUtils::GetCurrentUTCSeconds();
    // Starts from what is still uncollected: 600 s saved and 300 s away make 900, while an absence
    // of 100 s leaves 600.
    int64_t away = CommonDataCollection::OfflineAwaySeconds();
    if (stamp > 0 && now > stamp && now - stamp > MIN_AWAY_SECONDS) away += now - stamp;
    if (stamp > 0 && now < stamp)
        engine::Log::Warning("OfflineEarnings: the last session ended " + std::to_string(stamp - now) +
                             " s in the future (the clock was turned back); nothing is earned for it");
    {
        // The absence joins the offer and the stamp moves to this run together: a kill between
        // them can neither drop the absence nor count it twice.
        Modules::Database::SaveBatch batch;
        auto& data = CommonDataCollection::Data();
        data.SetValue<int64_t>(std::string(Data::DBCollection::CommonDataKey::OfflineAwaySeconds), away);
        // Moves even when nothing was added, so a stamp in the future is dropped and the next
        // absence counts from this run.
        data.SetValue<int64_t>(std::string(Data::DBCollection::CommonDataKey::OfflineTimestamp), now);
        data.Save();
        batch.Commit();
    }
    // An offer left from an earlier run is enough to open the window, even if this absence added
    // nothing.
    if (away <= 0) return false;
    UIManager::Instance()->OpenWindow(WindowID::OfflineView, UILayer::OVERLAY_UPPER);
    return true;
}

void OfflineEarnings::Stamp() {
    CommonDataCollection::SetOfflineTimestamp(Modules::Utilities::TimeUtils::GetCurrentUTCSeconds());
}

bool OfflineEarnings::Collect(const Offer& offer) {
    // The saved seconds are the guard, not the offer passed in: a second call with the same offer
    // finds 0 and pays nothing.
    if (CommonDataCollection::OfflineAwaySeconds() == 0) return false;
    // The earnings and the end of the offer land on disk together: never paid twice, never lost.
    Modules::Database::SaveBatch batch;
    // Clears the whole count, including time above the cap: after ten hours away, eight are paid
    // and the other two are not carried over.
    CommonDataCollection::Data().SetValue<int64_t>(std::string(Data::DBCollection::CommonDataKey::OfflineAwaySeconds),
                                                   0);
    Data::Manager::CurrencyDataManager::Instance().CoinsChange(offer.amount, false);
    batch.Commit();
    return true;
}

}  // namespace Runtime
