// The real game, warm, allocates nothing per frame while the leader stands in the headquarters
// with nothing going on (the bar's timer ticking, the guidance and the HUD redrawn).
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameWorld.h"

namespace {

class IdleFrameTest : public testsupport::GameWorld {
protected:
    // The wall clock stands still: the offline stamp saved every ten seconds of it is a save,
    // not the work of a frame.
    IdleFrameTest() : GameWorld({.clock = NOW}) {}
};

TEST_F(IdleFrameTest, StandingInTheHeadquartersAllocatesNothing) {
    RunPastLoading();
    ASSERT_NE(Level(), nullptr);
    RunFor(10);  // the first timers, first-use caches and buffers fill; the crowd settles
    long allocations = 0;
    {
        const testsupport::AllocationCounter counter;
        Step(135);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
