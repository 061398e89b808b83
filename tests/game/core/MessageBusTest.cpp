/*
 * Pins down how the message bus delivers: by exact message type, in order of first subscription,
 * to the receivers present when a publish starts. The tests use addresses of local variables as
 * receiver keys and record each call in a shared log, so one comparison checks both who was called
 * and in what order.
 */
#include "game/core/MessageBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Messages.h"

using Modules::Patterns::MessageBus;

namespace {

struct Ping {
    int value = 0;
};
struct DerivedPing : Ping {};

class MessageBusTest : public ::testing::Test {
protected:
    // The bus is a singleton and the handlers capture locals of the test, so any left behind would
    // be called with dangling references.
    void TearDown() override {
        bus.UnsubscribeAll<Ping>();
        bus.UnsubscribeAll<DerivedPing>();
    }
    MessageBus& bus = MessageBus::Instance();
    std::vector<std::string> log;
};

}  // namespace

TEST_F(MessageBusTest, IsOneSingleton) { EXPECT_EQ(&MessageBus::Instance(), &bus); }

// Subscribing a again swaps its handler but keeps its place ahead of b, and the count stays at 2.
TEST_F(MessageBusTest, SecondSubscribeReplacesAndKeepsOrder) {
    int a = 0, b = 0;
    bus.Subscribe<Ping>(&a, [&](const Ping&, const std::string&) { log.push_back("a1"); });
    bus.Subscribe<Ping>(&b, [&](const Ping&, const std::string&) { log.push_back("b"); });
    bus.Subscribe<Ping>(
        &a, [&](const Ping& m, const std::string& s) { log.push_back("a2:" + std::to_string(m.value) + s); });
    EXPECT_EQ(bus.ReceiverCount<Ping>(), 2u);
    bus.Publish(Ping{7}, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"a2:7x", "b"}));
}

TEST_F(MessageBusTest, ExactTypeOnlyAndUnknownTypeIsNoError) {
    int a = 0;
    bus.Subscribe<Ping>(&a, [&](const Ping&, const std::string&) { log.push_back("ping"); });
    bus.Publish(DerivedPing{});
    bus.Publish(Messages::TaskChange{});
    EXPECT_TRUE(log.empty());
    bus.Publish(Ping{});
    EXPECT_EQ(log.size(), 1u);
}

// The first publish runs a, which removes b and adds c: b is skipped and c has to wait. In the
// second, c is already listed, so it runs after a.
TEST_F(MessageBusTest, DeliveryUsesReceiversAtPublishStart) {
    int a = 0, b = 0, c = 0;
    bus.Subscribe<Ping>(&a, [&](const Ping&, const std::string&) {
        log.push_back("a");
        bus.Unsubscribe<Ping>(&b);  // b is skipped this time
        bus.Subscribe<Ping>(&c, [&](const Ping&, const std::string&) { log.push_back("c"); });
    });
    bus.Subscribe<Ping>(&b, [&](const Ping&, const std::string&) { log.push_back("b"); });
    bus.Publish(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    bus.Publish(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "c"}));
}

TEST_F(MessageBusTest, HandlerMayUnsubscribeItselfAndNullHandlerIsSkipped) {
    int a = 0, b = 0;
    bus.Subscribe<Ping>(&a, [&](const Ping&, const std::string&) {
        bus.UnsubscribeAll<Ping>();
        // Still runs after the handler has removed itself, so the bus must keep a handler alive
        // until it returns.
        log.push_back("a");
    });
    bus.Subscribe<Ping>(&b, nullptr);
    bus.Publish(Ping{});
    bus.Publish(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(bus.ReceiverCount<Ping>(), 0u);
    EXPECT_THROW(bus.Subscribe<Ping>(nullptr, nullptr), engine::ArgumentNullException);
}
