#include "game/economy/ExtraMoneyPopper.h"

#include <cmath>
#include <exception>
#include <optional>

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/SaveBatch.h"

ENGINE_REGISTER_COMPONENT(Runtime::ExtraMoneyPopper)
ENGINE_REGISTER_METHOD(Runtime::ExtraMoneyPopper, ResetBar)

namespace Runtime {

using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;

void ExtraMoneyPopper::Awake() {
    if (engine::GameObject* bar = _Bar.get()) barCollider = bar->GetComponent<engine::BoxCollider>();
    if (!BarPiece()) {
        engine::Log::Error("ExtraMoneyPopper on \"" + gameObject()->GetName() +
                           "\": _Bar must be an object with a Collecting3DAnimation");
        return;
    }
    // The pile's end is saved with the coins it credits: never paid twice, never lost.
    BarPiece()->onCredited = [] { CommonDataCollection::SetBarPile(std::nullopt); };
}

void ExtraMoneyPopper::Start() {
    if (Collecting3DAnimation* piece = BarPiece()) piece->ResetThis();
    // A hidden pile is not there to be picked up.
    if (engine::BoxCollider* collider = barCollider.get()) collider->SetEnabled(false);
    // What the last run left: a pile still waiting, or the accrual toward the next one.
    Collecting3DAnimation* piece = BarPiece();
    if (piece == nullptr) return;
    try {
        if (std::optional<BigNumber> pile = CommonDataCollection::BarPile()) {
            piece->SetDelta(*pile);
            ResetBar();
            return;
        }
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "ExtraMoneyPopper: the saved waiting pile; it is dropped");
        CommonDataCollection::SetBarPile(std::nullopt);
    }
    const int64_t ms = CommonDataCollection::BarAccruedMilliseconds();
    // A value out of reach of one accrual (a damaged or edited save) starts the clock afresh.
    barRevUpdateTime = ms > 0 && ms < static_cast<int64_t>(CASH_INT * 1000) ? static_cast<float>(ms) / 1000.0f : 0.0f;
}

void ExtraMoneyPopper::SaveAccrual() const {
    CommonDataCollection::SetBarAccruedMilliseconds(static_cast<int64_t>(std::lround(barRevUpdateTime * 1000.0)));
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
    const BigNumber income = Income(Data::Manager::UpgradeDataManager::Instance().GetHQBarRevPerMin(), barRevUpdateTime);
    // The pile and the end of its accrual land on disk together.
    Modules::Database::SaveBatch batch;
    CommonDataCollection::SetBarAccruedMilliseconds(0);
    CommonDataCollection::SetBarPile(income);
    batch.Commit();
    piece->SetDelta(income);
    barRevUpdateTime = 0;
    ResetBar();
}

void ExtraMoneyPopper::ResetBar() {
    if (Collecting3DAnimation* piece = BarPiece()) piece->ShowMesh(true);
    if (engine::BoxCollider* collider = barCollider.get()) collider->SetEnabled(true);
}

}  // namespace Runtime
