/*
 * Accrues the bar's income from the ticks given to UpdateBarRev and puts it on the pile once
 * CASH_INT seconds have gathered. Awake finds the collider that Start and ResetBar later switch.
 * The pile's mesh doubles as the state: while it is shown the clock stands still.
 */
#include "game/economy/ExtraMoneyPopper.h"

#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/Collecting3DAnimation.h"

ENGINE_REGISTER_COMPONENT(Runtime::ExtraMoneyPopper)
ENGINE_REGISTER_METHOD(Runtime::ExtraMoneyPopper, ResetBar)

namespace Runtime {

using Modules::Patterns::BigNumber;

void ExtraMoneyPopper::Awake() {
    if (engine::GameObject* bar = _Bar.get()) barCollider = bar->GetComponent<engine::BoxCollider>();
    if (!BarPiece()) {
        engine::Log::Error("ExtraMoneyPopper on \"" + gameObject()->GetName() +
                           "\": _Bar must be an object with a Collecting3DAnimation");
    }
}

void ExtraMoneyPopper::Start() {
    if (Collecting3DAnimation* piece = BarPiece()) piece->ResetThis();
    // A hidden pile is not there to be picked up.
    if (engine::BoxCollider* collider = barCollider.get()) collider->SetEnabled(false);
}

Collecting3DAnimation* ExtraMoneyPopper::BarPiece() const {
    engine::GameObject* bar = _Bar.get();
    return bar ? bar->GetComponent<Collecting3DAnimation>() : nullptr;
}

BigNumber ExtraMoneyPopper::Income(const BigNumber& revenuePerMinute, float seconds) {
    // Rounding drops clock noise: 600 per minute over 20.0004 s becomes 600 * 20000 / 60000 = 200.
    const double milliseconds = std::round(static_cast<double>(seconds) * 1000.0);
    return revenuePerMinute * BigNumber(milliseconds, 0) / BigNumber(60000.0, 0);
}

void ExtraMoneyPopper::UpdateBarRev(float seconds) {
    Collecting3DAnimation* piece = BarPiece();
    if (piece == nullptr) return;
    // Income waiting on the counter (or on its way to the coins) stops the clock.
    if (piece->MeshShown()) return;
    barRevUpdateTime += seconds;
    if (barRevUpdateTime < CASH_INT) return;
    // Pays for the time really accrued, so an overshoot is not lost: 19.9 s plus a tick of 0.3 s
    // pays for 20.2 s. The clock may be zeroed only after this, and the amount must be set before
    // ResetBar lets the pile be picked up.
    piece->SetDelta(Income(Data::Manager::UpgradeDataManager::Instance().GetHQBarRevPerMin(), barRevUpdateTime));
    barRevUpdateTime = 0;
    ResetBar();
}

void ExtraMoneyPopper::ResetBar() {
    if (Collecting3DAnimation* piece = BarPiece()) piece->ShowMesh(true);
    if (engine::BoxCollider* collider = barCollider.get()) collider->SetEnabled(true);
}

}  // namespace Runtime
