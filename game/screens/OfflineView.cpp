/*
 * Presents one offer and pays it on the first press of the button. The offer is computed once per
 * opening and kept, so the amount paid is the amount shown however long the window stays open. The
 * payment itself belongs to OfflineEarnings::Collect; the flying coins follow only when it reports
 * success.
 */
#include "game/screens/OfflineView.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Transform.h"
#include "game/economy/CashItemReceiver.h"
#include "game/economy/CollectingEffectController.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/platform/TimeUtils.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::OfflineView)

namespace Runtime {

using Data::DBCollection::CommonDataCollection;

void OfflineView::Awake() {
    engine::Ref<OfflineView> self = this;
    if (_BtnCollect)
        UIManager::Instance()->BindBtnEvent(_BtnCollect.get(), [self] {
            // Tested at press time, so nothing is called once the Ref reads as empty.
            if (self) self->OnCollectBtnClick();
        });
}

void OfflineView::OnWindowOpen() {
    isCollected = false;
    offer = OfflineEarnings::Pending();
    UpdateContent();
}

void OfflineView::UpdateContent() {
    // Without an offer a default one is shown: zero time and zero coins, and the cap hint hidden,
    // since 0 > 0 is false.
    const OfflineEarnings::Offer shown = offer.value_or(OfflineEarnings::Offer{});
    if (engine::Text* t = _AwayTime.get())
        t->SetText(ViewUtils::Format(
            AWAY_FORMAT, Modules::Utilities::TimeUtils::FormatDurationHM(static_cast<double>(shown.awaySeconds))));
    if (engine::Text* t = _Revenue.get())
        t->SetText(ViewUtils::Format(REVENUE_FORMAT, ViewUtils::Notation(shown.perMinute)));
    if (engine::Text* t = _EarnedNum.get()) t->SetText("+" + ViewUtils::Notation(shown.amount));
    if (engine::Text* t = _CapHint.get()) t->gameObject()->SetActive(shown.IsCapped());
    if (CashItemReceiver* total = _TotalCoinsNum.get()) total->SetNumber(CommonDataCollection::Coins());
}

void OfflineView::OnCollectBtnClick() {
    if (isCollected) return;
    // Set before the payment and left set even if Collect refuses, so one opening makes one
    // attempt.
    isCollected = true;
    if (offer && OfflineEarnings::Collect(*offer)) {
        if (CashItemReceiver* total = _TotalCoinsNum.get()) {
            // Each of the ten coins carries a tenth: an offer of 250 gives a delta of 25.
            total->SetDelta(offer->amount / static_cast<double>(FLYING_COINS));
            if (CollectingEffectController* coins = _CoinsParticle.get()) {
                const engine::Vector3 at = _BtnCollect ? _BtnCollect->transform()->position() : transform()->position();
                coins->CollectItemAtPosition(FLYING_COINS, at);
            }
        }
    }
    // Runs whether or not anything was paid, so the window still closes when there was no offer.
    // The callback captures nothing and finds the window by its id.
    Invoke([] { UIManager::Instance()->CloseWindow(WindowID::OfflineView, false); }, CLOSE_DELAY);
}

}  // namespace Runtime
