/*
 * Turns arriving sale pieces into one coin sound per call and one CashPickUp per piece.
 */
#include "game/economy/HomeMoneyReceiver.h"

#include "engine/assets/Reflection.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/ui/Feedback.h"

ENGINE_REGISTER_COMPONENT(Runtime::HomeMoneyReceiver)

namespace Runtime {

void HomeMoneyReceiver::OnItemAdded(int quantity) {
    if (quantity > 0) Feedback::Play(Effects::COIN);
    // Each message carries the current delta, so SetDelta must run before the pieces land.
    for (int i = 0; i < quantity; ++i) Modules::Patterns::MessageBus::Instance().Publish(Messages::CashPickUp{delta});
}

}  // namespace Runtime
