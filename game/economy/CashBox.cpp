#include "game/economy/CashBox.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeDataManager.h"

ENGINE_REGISTER_COMPONENT(Runtime::CashBox)

namespace Runtime {

using Data::Manager::PlayerDataManager;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;
using Modules::Patterns::MessageBus;

void CashBox::Awake() {
    restScale = transform()->localScale();
    auto& bus = MessageBus::Instance();
    bus.Subscribe<Messages::CashPickUp>(this,
                                        [this](const Messages::CashPickUp&, const std::string&) { JudgeState(); });
    // The capacity changes only through an upgrade.
    bus.Subscribe<Messages::GeneralItemUpgrade>(
        this, [this](const Messages::GeneralItemUpgrade&, const std::string&) { JudgeState(); });
    subscribed = true;
    JudgeState();
}

// The home screen adds a pick-up to the case when it animates it, after the message has gone
// by; the box follows the case itself so that it never shows the fill before the last pick-up.
void CashBox::LateUpdate() {
    const BigNumber& amount = PlayerDataManager::Instance().CashCaseAmount;
    if (!(amount == judgedAmount)) {
        const bool landed = amount > judgedAmount;
        JudgeState();
        if (landed && _PopScale > 0 && _PopDuration > 0) {
            // A landing while the case settles swells it again from the size it has (the same
            // point on the way up), so a stream of landings keeps it full without a jerk.
            popTime = popTime < 0 ? 0 : std::min(popTime, _PopDuration - popTime);
        }
    } else if (popTime >= 0) {
        popTime += engine::Time::deltaTime();
    }
    if (popTime < 0) return;
    const float k = std::min(popTime / _PopDuration, 1.0f);
    if (k >= 1) {
        popTime = -1;
        transform()->SetLocalScale(restScale);
        return;
    }
    transform()->SetLocalScale(restScale * (1 + _PopScale * std::sin(k * static_cast<float>(M_PI))));
}

void CashBox::OnDestroy() {
    if (!subscribed) return;
    auto& bus = MessageBus::Instance();
    bus.Unsubscribe<Messages::CashPickUp>(this);
    bus.Unsubscribe<Messages::GeneralItemUpgrade>(this);
    subscribed = false;
}

void CashBox::JudgeState() {
    const BigNumber amount = PlayerDataManager::Instance().CashCaseAmount;
    judgedAmount = amount;
    const int count = static_cast<int>(_StateObjs.size());
    if (count == 0) return;
    const int last = count - 1;

    int stage = 0;
    if (amount.IsPositive()) {
        const BigNumber capacity = UpgradeDataManager::Instance().GetBagCapacity();
        if (!capacity.IsPositive()) {
            stage = last;  // no room at all: any cash fills it
        } else {
            const BigNumber share = capacity / BigNumber(static_cast<double>(count), 0);
            const BigNumber ratio = amount / share;
            // Compared as values: a ratio of 1000 or more has a small mantissa and a suffix.
            if (ratio >= BigNumber(static_cast<double>(last), 0)) {
                stage = last;
            } else {
                stage = static_cast<int>(static_cast<int32_t>(ratio.Number()));
            }
        }
    }

    for (int i = 0; i < count; ++i) {
        if (engine::GameObject* go = _StateObjs[static_cast<std::size_t>(i)].get()) go->SetActive(false);
    }
    if (engine::GameObject* go = _StateObjs[static_cast<std::size_t>(stage)].get()) go->SetActive(true);
    currentStage = stage;
}

}  // namespace Runtime
