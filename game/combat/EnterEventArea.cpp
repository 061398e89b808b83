/*
 * Turns the leader's entering, staying in and leaving a building's area into that building's
 * action. Entering sets hasInvoke, which blocks a second run until leaving clears it. The portal
 * is the exception: staying inside keeps trying it until portalOpened is set. Selling and arming
 * change the player's stock, while the other actions mainly open windows, and leaving closes the
 * window of a recruiting, upgrade or weapon building.
 */
#include "game/combat/EnterEventArea.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/combat/BossController.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/economy/HomeMoneyReceiver.h"
#include "game/persistence/SaveBatch.h"
#include "game/ui/Feedback.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"
#include "game/ui/WindowID.h"

namespace Runtime {

using Modules::Patterns::BigNumber;

// Gives null when no player object is registered or it carries no BossController, so callers have
// to check.
BossController* EnterEventArea::Leader() {
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    return player != nullptr ? player->GetComponent<BossController>() : nullptr;
}

void EnterEventArea::InvokeEnterCorrespondingEvent() {
    if (hasInvoke) return;
    hasInvoke = true;
    switch (_OpenWindow) {
        case HomeUIWindow::HIRE:
            UIManager::Instance()->OpenWindow(WindowID::HQBarView, UILayer::OVERLAY);
            break;
        case HomeUIWindow::PROPERTY:
            UIManager::Instance()->OpenWindow(WindowID::UpgradeView, UILayer::OVERLAY);
            break;
        case HomeUIWindow::WEAPON:
            if (BossController* leader = Leader()) {
                // Counted before arming, to compare with the count afterwards. If it drops from 5
                // to 3 the feedback plays; with nothing to hand out it stays the same and the
                // window opens silently.
                const int unarmed = leader->GetNoWeaponCount();
                ArmUnarmedMembers(unarmed);
                leader->EquipHomieWeapons();
                if (leader->GetNoWeaponCount() < unarmed) Feedback::Play(Effects::ARM);
            }
            UIManager::Instance()->OpenWindow(WindowID::HQArsenalView, UILayer::OVERLAY);
            break;
        case HomeUIWindow::SALE:
            Sell();
            break;
        case HomeUIWindow::PORTAL:
            // The refusal appears on entering only; the later tries while the leader stays inside
            // fail without a message.
            if (!TryPortal())
                if (LevelController* level = SceneObjectManager::Instance()->CurLevel()) {
                    std::string why = RIVALS_FIRST_FORMAT;
                    // The format text must keep its "{0}": without it find returns npos and
                    // replace throws. With three rivals alive the message ends in "3 left".
                    why.replace(why.find("{0}"), 3, std::to_string(level->LiveEnemyCount()));
                    Feedback::Deny(why);
                }
            break;
    }
}

void EnterEventArea::InvokeStayCorrespondingEvent() {
    // hasInvoke keeps this from acting before the enter event has run, and portalOpened keeps the
    // window from being opened again every frame.
    if (hasInvoke && _OpenWindow == HomeUIWindow::PORTAL && !portalOpened) TryPortal();
}

bool EnterEventArea::TryPortal() {
    LevelController* level = SceneObjectManager::Instance()->CurLevel();
    if (level == nullptr) return false;
    // The last rival may have fallen a moment ago, before its cash dropped and the guidance
    // moved on: the level counts as clear from its fall.
    if (!level->IsClear()) level->GetNextGuidance();
    if (!level->IsClear()) return false;
    portalOpened = true;
    Feedback::Play(Effects::PORTAL);
    UIManager::Instance()->OpenWindow(WindowID::LevelCompleteView, UILayer::OVERLAY);
    return true;
}

// Clearing both flags lets the next visit start afresh. A sale opens no window, and the
// level-complete window is left open when the leader steps out.
void EnterEventArea::InvokeLeaveCorrespondingEvent() {
    hasInvoke = false;
    portalOpened = false;
    switch (_OpenWindow) {
        case HomeUIWindow::HIRE:
            UIManager::Instance()->CloseWindow(WindowID::HQBarView, false);
            break;
        case HomeUIWindow::PROPERTY:
            UIManager::Instance()->CloseWindow(WindowID::UpgradeView, false);
            break;
        case HomeUIWindow::WEAPON:
            UIManager::Instance()->CloseWindow(WindowID::HQArsenalView, false);
            break;
        case HomeUIWindow::SALE:
        case HomeUIWindow::PORTAL:
            break;
    }
}

void EnterEventArea::Sell() {
    Data::Manager::CashCase& cashCase = Data::Manager::PlayerDataManager::Instance().Case();
    Collecting3DEffectController* pieces = _Collecting3DEffectController.get();
    HomeMoneyReceiver* receiver = _Receiver.get();
    if (!(cashCase.Sellable() > BigNumber::Zero)) {
        // Nothing is on its way out either: the case is simply empty.
        if (!(cashCase.InFlight() > BigNumber::Zero)) Feedback::Deny(EMPTY_CASE);
        return;
    }
    // Checked before the case is touched, so a sale that cannot start now leaves the cash where it
    // is.
    if (pieces == nullptr || receiver == nullptr || !pieces->JudgeIfAllStop()) return;
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    // The pieces start at the leader, or at the building itself when no player is registered.
    const engine::Vector3 at = player != nullptr ? player->transform()->position() : transform()->position();
    pieces->CollectItemAtPosition(kSalePieces, at);
    const BigNumber sold = cashCase.Sell();
    // The share of one piece, as a negative amount: 250 sold in ten pieces gives -25.
    receiver->delta = BigNumber::Zero - sold / static_cast<double>(kSalePieces);
    Feedback::Play(Effects::SELL, Vibration::WEAK);
}

// Hands out weapons from the last table row backwards until `need` is met or the stock runs out.
// With 5 needed, 3 of the last kind and 4 of the one before, it mounts 3, then 2, and leaves 2 in
// stock. Each amount mounted is consumed from the stock as well.
void EnterEventArea::ArmUnarmedMembers(int need) {
    if (need <= 0) return;
    // Weapons move from the stock to the gang: the moves land on disk together.
    Modules::Database::SaveBatch batch;
    std::vector<int32_t> ids = Data::AutoCSV::AutoCsvReaderManager::Instance().ArmsCSVAutoModelDic().Keys();
    std::reverse(ids.begin(), ids.end());
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    const auto owned = Data::DBCollection::ArmsDataCollection::Instance().GetAll();
    for (int32_t id : ids) {
        for (const auto& entry : owned) {
            if (entry.ItemId != id || entry.Count <= 0) continue;
            // This kind covers the rest, an exact match included, so just the missing number is
            // taken. The batch is committed here because the method returns without reaching the
            // commit at the end.
            if (need - entry.Count <= 0) {
                arms.MountArms(id, need);
                arms.ConsumeArms(id, need);
                batch.Commit();
                return;
            }
            arms.MountArms(id, entry.Count);
            arms.ConsumeArms(id, entry.Count);
            need -= entry.Count;
        }
        if (need == 0) break;
    }
    // Reached when the stock was too small; the members still without a weapon stay unarmed.
    batch.Commit();
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::EnterEventArea)
