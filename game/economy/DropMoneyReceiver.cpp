/*
 * Turns arriving loot into CashPickUp messages, using selfDelta for pieces that bring no amount.
 */
#include "game/economy/DropMoneyReceiver.h"

#include "engine/assets/Reflection.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/ui/Feedback.h"

ENGINE_REGISTER_COMPONENT(Runtime::DropMoneyReceiver)

namespace Runtime {

using Modules::Patterns::BigNumber;
using Modules::Patterns::MessageBus;

namespace {
// One sound per call but one message per piece: quantity 3 gives one sound and three messages,
// zero or less gives neither.
void PublishPickUps(int quantity, const BigNumber& amount) {
    if (quantity > 0) Feedback::Play(Effects::PICK_UP);
    for (int i = 0; i < quantity; ++i) MessageBus::Instance().Publish(Messages::CashPickUp{amount});
}
}  // namespace

void DropMoneyReceiver::OnItemAdded(int quantity) { PublishPickUps(quantity, selfDelta); }

void DropMoneyReceiver::OnItemAdded(int quantity, const BigNumber& amount) { PublishPickUps(quantity, amount); }

}  // namespace Runtime
