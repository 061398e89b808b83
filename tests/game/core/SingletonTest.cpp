/*
 * Checks that a lazily created singleton is built once under concurrent first access, and that a
 * throwing constructor leaves no instance and can be tried again.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using Modules::Patterns::Singleton;

namespace {

std::atomic<int> constructed{0};
// Read and lowered by each Flaky construction: 1 makes the first throw, 0 lets the second succeed.
int failuresLeft = 1;

class Counted : public Singleton<Counted> {
public:
    Counted() {
        ++constructed;
        // Yields in mid-construction to give other threads a chance to arrive before the instance
        // is ready.
        std::this_thread::yield();
    }
};

class Flaky : public Singleton<Flaky> {
public:
    Flaky() {
        if (failuresLeft-- > 0) throw std::runtime_error("not ready");
    }
};

}  // namespace

TEST(SingletonTest, ConcurrentFirstAccessCreatesOnce) {
    std::vector<std::thread> threads;
    std::vector<Counted*> seen(8);
    // Each thread writes its own element of a vector sized beforehand, so the writes need no lock.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &Counted::Instance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(constructed.load(), 1);
    for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(SingletonTest, ConstructorErrorPropagatesAndReleasesTheLock) {
    EXPECT_THROW(Flaky::Instance(), std::runtime_error);
    EXPECT_FALSE(Flaky::HasInstance());
    Flaky* first = &Flaky::Instance();  // would hang if the lock were still held
    EXPECT_EQ(first, &Flaky::Instance());
}
