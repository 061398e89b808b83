/*
 * Checks a container that holds each element once and gives elements back newest first or oldest
 * first, as the constructor flag chooses. Adding a present element is refused, and one taken out
 * by Dequeue, RemoveAt or Clear can be added again. Reading from an empty queue raises an error.
 */
#include "game/core/UniqueQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Modules::Patterns::UniqueQueue;
using V = std::vector<std::string>;

TEST(UniqueQueueTest, StackOrderRefusesDuplicates) {
    UniqueQueue<std::string> q(false);
    q.Enqueue("A");
    q.Enqueue("B");
    q.Enqueue("C");
    // Dropped without moving the existing A, which therefore still comes out last.
    q.Enqueue("A");
    EXPECT_EQ(q.Count(), 3);
    EXPECT_EQ(q.ToList(), (V{"C", "B", "A"}));
    EXPECT_EQ(q.ToArray(), (V{"C", "B", "A"}));
    // Picks the two elements that would be dequeued next but lists them in insertion order: B, C
    // and not C, B.
    EXPECT_EQ(q.PeekX(2), (V{"B", "C"}));
    EXPECT_EQ(q.Peek(), "C");
    EXPECT_EQ(q.Dequeue(), "C");
    EXPECT_EQ(q.Dequeue(), "B");
    EXPECT_EQ(q.Dequeue(), "A");
    EXPECT_EQ(q.Count(), 0);
}

TEST(UniqueQueueTest, FifoOrder) {
    UniqueQueue<std::string> q(true);
    EXPECT_TRUE(q.Add("A"));
    EXPECT_TRUE(q.Add("B"));
    EXPECT_TRUE(q.Add("C"));
    EXPECT_FALSE(q.Add("B"));
    EXPECT_EQ(q.ToList(), (V{"A", "B", "C"}));
    EXPECT_EQ(q.PeekX(2), (V{"A", "B"}));
    // Asking for more than there is gives everything, and a negative count gives nothing.
    EXPECT_EQ(q.PeekX(10), (V{"A", "B", "C"}));
    EXPECT_EQ(q.PeekX(-1), V{});
    EXPECT_EQ(q.Peek(), "A");
    EXPECT_EQ(q.Dequeue(), "A");
    EXPECT_EQ(q.Dequeue(), "B");
    // A taken element may come back.
    EXPECT_TRUE(q.Add("A"));
    EXPECT_EQ(q.ToList(), (V{"C", "A"}));
}

TEST(UniqueQueueTest, UnionWithIsAllOrNothing) {
    UniqueQueue<std::string> q(true);
    q.Enqueue("A");
    // A is already queued, so B and C are refused with it and the queue stays as it was.
    EXPECT_FALSE(q.UnionWith({"B", "A", "C"}));
    EXPECT_EQ(q.ToList(), V{"A"});
    EXPECT_TRUE(q.UnionWith(V{"B", "C"}));
    EXPECT_EQ(q.ToList(), (V{"A", "B", "C"}));
    // Repeats among the new items count once, keeping set and order in step.
    EXPECT_TRUE(q.UnionWith({"D", "D"}));
    EXPECT_EQ(q.Count(), 4);
    EXPECT_EQ(q.ToList(), (V{"A", "B", "C", "D"}));
}

TEST(UniqueQueueTest, RemoveGetAtRemoveAtClear) {
    UniqueQueue<std::string> q(false);
    q.UnionWith({"A", "B", "C"});
    EXPECT_TRUE(q.Remove("B"));
    EXPECT_FALSE(q.Remove("B"));
    // Indexes follow insertion order even in stack mode: 0 is A, although C would be dequeued
    // first.
    EXPECT_EQ(q.GetAt(0), "A");
    EXPECT_EQ(q.GetAt(1), "C");
    EXPECT_EQ(q.GetAt(2), std::nullopt);
    q.RemoveAt(5);  // past the end: nothing
    // A negative index is ignored here, while GetAt raises for one.
    q.RemoveAt(-1);
    EXPECT_EQ(q.Count(), 2);
    q.RemoveAt(0);
    EXPECT_EQ(q.ToList(), V{"C"});
    EXPECT_TRUE(q.Add("A"));
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_TRUE(q.Add("C"));
}

TEST(UniqueQueueTest, BadInputRaises) {
    UniqueQueue<int> q(true);
    EXPECT_THROW(q.Dequeue(), engine::InvalidOperationException);
    EXPECT_THROW(q.Peek(), engine::InvalidOperationException);
    EXPECT_THROW(q.GetAt(-1), engine::ArgumentOutOfRangeException);
    // On an empty queue index 0 is merely past the end, which gives nullopt and not an error.
    EXPECT_EQ(q.GetAt(0), std::nullopt);
}

TEST(UniqueQueueTest, SharedPointersQueueByIdentity) {
    struct Rec {
        int amount;
    };
    UniqueQueue<std::shared_ptr<Rec>> q(false);
    auto a = std::make_shared<Rec>(Rec{5});
    // Equal in content to a but a separate object. Elements are compared by pointer, so both are
    // accepted and only the second a is refused.
    auto b = std::make_shared<Rec>(Rec{5});
    EXPECT_TRUE(q.Add(a));
    EXPECT_TRUE(q.Add(b));
    EXPECT_FALSE(q.Add(a));
    EXPECT_EQ(q.Dequeue(), b);
}
