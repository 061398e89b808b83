// The pooled cash drop keeps its amount across a return and a second hand-out.
#include "CashFixture.h"
#include "engine/assets/Prefab.h"
#include "game/economy/DropMoney.h"
#include "game/economy/DropMoneyPool.h"

using namespace Runtime;
using namespace cashtest;

namespace {

class DropMoneyPoolTest : public CashWorld {};

TEST_F(DropMoneyPoolTest, HandsOutDropsThatCarryTheirAmount) {
    engine::GameObject* templ = Make("DropTemplate");
    templ->AddComponent<DropMoney>();
    // The template itself is inactive, yet the object handed out again below has to be active.
    templ->SetActive(false);
    auto* pool = Make("Pool")->AddComponent<DropMoneyPool>();
    pool->_Template.object = templ;

    engine::GameObject* first = pool->GetOne();
    ASSERT_NE(first, nullptr);
    auto* drop = first->GetComponent<DropMoney>();
    // A drop from a new pool starts at zero until someone sets its number.
    EXPECT_TRUE(drop->SingleNumber().IsZero());
    drop->SetNumber(N("123.45aa"));
    pool->ReturnOne(first);
    EXPECT_FALSE(first->activeSelf());
    engine::GameObject* again = pool->GetOne();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    // Returning a drop does not clear its amount, so whoever takes one must set the number again
    // or inherit the old one.
    EXPECT_TRUE(again->GetComponent<DropMoney>()->SingleNumber() == N("123.45aa"));
    // The first drop is still out, so another object must come.
    EXPECT_NE(pool->GetOne(), first);
}

}  // namespace
