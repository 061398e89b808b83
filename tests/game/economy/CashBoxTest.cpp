// The cash box's fill stage against the case and its capacity (100 in these tables).
#include "CashFixture.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/CashBox.h"

using namespace Runtime;
using namespace cashtest;
using Data::Manager::PlayerDataManager;
using Modules::Patterns::MessageBus;

namespace {

class CashBoxTest : public CashWorld {
protected:
    CashBox* MakeBox(int stages = 5) {
        engine::GameObject* go = Make("CashBox");
        auto* box = go->AddComponent<CashBox>();
        for (int i = 0; i < stages; ++i)
            box->_StateObjs.emplace_back(Make("Stage" + std::to_string(i), {}, go->transform()));
        box->JudgeState();
        return box;
    }
    int ShownStage(CashBox* box) const {
        int shown = -1;
        for (std::size_t i = 0; i < box->_StateObjs.size(); ++i) {
            if (box->_StateObjs[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "more than one stage shown";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
    void SetCase(const char* amount) { PlayerDataManager::Instance().Case().SetAmount(N(amount)); }
};

TEST_F(CashBoxTest, StageFollowsTheFillOfTheCase) {
    ASSERT_TRUE(Same(Data::Manager::UpgradeDataManager::Instance().GetBagCapacity(), N("100")));
    CashBox* box = MakeBox();
    // Five stages over a capacity of 100 make steps of 20: 19.99 stays in stage 0, 20 opens stage
    // 1 and 79.9 is still stage 3. From 80 up the stage is held at 4, even far over capacity, and
    // a negative amount is held at 0.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},   {"19.99", 0}, {"20", 1},  {"30", 1},    {"79.9", 3}, {"80", 4},
        {"100", 4}, {"150", 4},   {"20K", 4}, {"1.5aa", 4}, {"-10", 0},
    };
    for (auto [amount, stage] : cases) {
        SetCase(amount);
        // No frame runs between this and the checks, so the box has to judge while the message is
        // being delivered.
        MessageBus::Instance().Publish(Messages::CashPickUp{N(amount)});
        EXPECT_EQ(ShownStage(box), stage) << amount;
        EXPECT_EQ(box->CurrentStage(), stage) << amount;
    }
}

TEST_F(CashBoxTest, JudgesOnCreationAndFollowsTheCaseChangedAfterThePickUp) {
    SetCase("45");
    engine::GameObject* go = Make("CashBox");
    // Kept inactive while the stages are added, so that the judgement at creation already finds
    // all five. 45 of 100 then gives stage 2.
    go->SetActive(false);
    auto* box = go->AddComponent<CashBox>();
    for (int i = 0; i < 5; ++i) box->_StateObjs.emplace_back(Make("Stage" + std::to_string(i), {}, go->transform()));
    go->SetActive(true);  // created: subscribes and judges once
    EXPECT_EQ(ShownStage(box), 2);

    // The home screen adds the pick-up when it animates it, after the message went by.
    MessageBus::Instance().Publish(Messages::CashPickUp{N("30")});
    // At the time of the message the case still held 45. No second message follows, so the box
    // must notice the 75 by itself within one frame.
    SetCase("75");
    Steps(1);
    EXPECT_EQ(ShownStage(box), 3);
}

TEST_F(CashBoxTest, ABiggerCaseAfterAnUpgradeLowersTheStage) {
    SetCase("60");
    CashBox* box = MakeBox();
    EXPECT_EQ(ShownStage(box), 3);
    // The amount stays at 60: 60 of 100 is stage 3, while 60 of 125 is 0.48 of the case, 2.4
    // steps, so stage 2.
    Data::Manager::UpgradeDataManager::Instance().UpgradeGeneralItemLv(1002);  // capacity 125
    MessageBus::Instance().Publish(Messages::GeneralItemUpgrade{1002});
    EXPECT_EQ(ShownStage(box), 2);
}

// Cash landing in the case pops it: it swells by the pop scale and settles back within the pop's
// duration; a landing while it settles swells it again without a jerk back to its size; a sale,
// which empties it, does not pop it.
TEST_F(CashBoxTest, LandingCashPopsTheCase) {
    CashBox* box = MakeBox();
    box->_PopScale = 0.35f;
    box->_PopDuration = 0.18f;
    const auto size = [&] { return box->transform()->localScale().x; };
    struct Run {
        float largest = 0;
    };
    const auto watch = [&](float seconds) {
        Run r;
        for (float t = 0; t < seconds; t += kStep) {
            Steps(1);
            r.largest = std::max(r.largest, size());
        }
        return r;
    };
    SetCase("10");
    const Run one = watch(0.3f);
    EXPECT_NEAR(one.largest, 1.35f, 0.02f);
    EXPECT_EQ(size(), 1.0f);  // settled

    // Another piece lands as the case settles: it swells again from the size it has.
    SetCase("11");
    Steps(8);  // 0.16 s of 0.18: past the peak
    const float settling = size();
    ASSERT_LT(settling, 1.3f);
    SetCase("12");
    Steps(1);
    EXPECT_GE(size(), settling);
    EXPECT_NEAR(watch(0.3f).largest, 1.35f, 0.02f);
    EXPECT_EQ(size(), 1.0f);

    SetCase("0");  // sold
    EXPECT_LE(watch(0.3f).largest, 1.0f);
}

TEST_F(CashBoxTest, ADestroyedBoxLeavesTheBus) {
    // Compared as a difference, since the fixture itself already listens for CashPickUp.
    const std::size_t before = MessageBus::Instance().ReceiverCount<Messages::CashPickUp>();
    CashBox* box = MakeBox();
    EXPECT_EQ(MessageBus::Instance().ReceiverCount<Messages::CashPickUp>(), before + 1);
    engine::Object::Destroy(box->gameObject());
    Steps(1);
    EXPECT_EQ(MessageBus::Instance().ReceiverCount<Messages::CashPickUp>(), before);
    // A subscription left behind would now call into a destroyed component.
    MessageBus::Instance().Publish(Messages::CashPickUp{N("1")});
}

}  // namespace
