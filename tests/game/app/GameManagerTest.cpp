// The game's bootstrap in the real first scene: device settings, the SDK seams, the timer that
// drives the bar's idle income, and the offline stamp on pause and quit.
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "game/app/GameManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/economy/ExtraMoneyPopper.h"
#include "game/platform/AdsSdk.h"
#include "game/platform/AttributionSdk.h"
#include "game/platform/LocalAdsSdk.h"
#include "game/platform/LocalAttributionSdk.h"
#include "game/platform/TimeUtils.h"
#include "game/screens/OfflineEarnings.h"
#include "tests/support/GameWorld.h"

namespace {

using Data::DBCollection::CommonDataCollection;

class GameManagerTest : public testsupport::GameWorld {};

TEST_F(GameManagerTest, SetsTheDeviceUpAndStartsTheSdksOnce) {
    auto* ads = new Modules::Utilities::LocalAdsSdk();
    Modules::Utilities::AdsSdk::Install(std::unique_ptr<Modules::Utilities::AdsSdk>(ads));
    Step(2);
    EXPECT_EQ(engine::Time::targetFrameRate(), 45);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_EQ(engine::Tweens::tweenersCapacity(), 2000);
    EXPECT_EQ(engine::Tweens::sequencesCapacity(), 2000);
    EXPECT_EQ(ads->Activations(), 1);
    EXPECT_TRUE(Modules::Utilities::AnalyticsSdk::Instance().IsInitialized());
    ASSERT_NE(Runtime::GameManager::Instance(), nullptr);
    EXPECT_TRUE(Runtime::GameManager::Instance()->_Timer);
    Modules::Utilities::AdsSdk::Install(nullptr);
}

TEST_F(GameManagerTest, PauseAndQuitStampTheOfflineTimeAndResumeDoesNot) {
    Step(2);
    CommonDataCollection::SetOfflineTimestamp(0);
    const int64_t before = Modules::Utilities::TimeUtils::GetCurrentUTCSeconds();
    engine::Engine::SendApplicationPause(true);
    const int64_t paused = CommonDataCollection::OfflineTimestamp();
    EXPECT_GE(paused, before);
    EXPECT_LE(paused, Modules::Utilities::TimeUtils::GetCurrentUTCSeconds());
    CommonDataCollection::SetOfflineTimestamp(1);
    engine::Engine::SendApplicationPause(false);
    EXPECT_EQ(CommonDataCollection::OfflineTimestamp(), 1);
    engine::Engine::SendApplicationQuit();
    EXPECT_GE(CommonDataCollection::OfflineTimestamp(), before);
    // Written through to the store, not only held in memory.
    Restart();
    EXPECT_GE(CommonDataCollection::OfflineTimestamp(), before);
}

TEST_F(GameManagerTest, TheTimerAccruesTheBarOnlyOnceALevelIsOpen) {
    // Before the home window opens a level the ticks change nothing.
    RunFor(0.15f);
    EXPECT_EQ(Runtime::SceneObjectManager::Instance()->CurLevel(), nullptr);
    RunPastLoading();
    Runtime::ExtraMoneyPopper* bar = Level()->HomeEMP();
    ASSERT_NE(bar, nullptr);
    const float start = bar->BarRevUpdateTime();
    RunFor(3.05f);
    // Ticks of one second each, each carrying the time that actually passed.
    EXPECT_NEAR(bar->BarRevUpdateTime() - start, 3.0f, 0.1f);
}

TEST_F(GameManagerTest, AnalyticsLinesAreOnDiskAsTheyHappen) {
    RunPastLoading();
    // No close or flush by the test: the line is in the file as soon as the event is.
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"status\":\"start\""), std::string::npos) << lines[0];
    Restart();
    RunPastLoading();
    EXPECT_EQ(AnalyticsLines().size(), 2u);
}

TEST_F(GameManagerTest, TheDeviceIdIsMadeOnceAndKept) {
    Modules::Utilities::AttributionSdk::Install(std::make_unique<Modules::Utilities::LocalAttributionSdk>());
    const std::string id = Modules::Utilities::AttributionSdk::Instance().DeviceId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(Modules::Utilities::AttributionSdk::Instance().DeviceId(), id);
    Restart();
    Modules::Utilities::AttributionSdk::Install(std::make_unique<Modules::Utilities::LocalAttributionSdk>());
    EXPECT_EQ(Modules::Utilities::AttributionSdk::Instance().DeviceId(), id);
    EXPECT_NE(Modules::Utilities::AttributionSdk::Instance().AdvertisingId(), id);
    Modules::Utilities::AttributionSdk::Install(nullptr);
}

// The bar across kills: the accrual as of the last offline stamp and a waiting pile (amount
// and all) are there after a restart; the pile's pick-up is saved with its coins.
class BarAcrossKillsTest : public testsupport::GameWorld {
protected:
    BarAcrossKillsTest() : GameWorld({.clock = NOW}) {}
    static Runtime::ExtraMoneyPopper* Bar() { return Level()->HomeEMP(); }
    static Runtime::Collecting3DAnimation* Pile() {
        return Bar()->_Bar->GetComponent<Runtime::Collecting3DAnimation>();
    }
};

TEST_F(BarAcrossKillsTest, TheAccrualAndAWaitingPileSurviveAKill) {
    Data::Manager::UpgradeDataManager::Instance().UpgradeHQBar();
    RunPastLoading();
    RunFor(6);
    // The wall clock moves on: the next frame stamps, and the accrual goes with the stamp.
    SetClock(NOW + Runtime::OfflineEarnings::STAMP_SECONDS);
    Step();
    const float saved = Bar()->BarRevUpdateTime();
    ASSERT_GT(saved, 4.0f);
    RunFor(3);  // unsaved: a kill loses these
    Kill();
    EXPECT_NEAR(CommonDataCollection::BarAccruedMilliseconds(), saved * 1000, 1);
    Start();
    RunPastLoading();
    EXPECT_GE(Bar()->BarRevUpdateTime(), saved);
    EXPECT_LT(Bar()->BarRevUpdateTime(), saved + 2.5f);

    // On to the pile; it waits through a kill with its amount.
    RunFor(Runtime::ExtraMoneyPopper::CASH_INT);
    ASSERT_TRUE(Pile()->MeshShown());
    const auto amount = Pile()->delta;
    ASSERT_GT(amount, Modules::Patterns::BigNumber(0));
    Kill();
    Start();
    RunPastLoading();
    ASSERT_TRUE(Pile()->MeshShown());
    EXPECT_TRUE(Pile()->BoxCollider()->enabled());
    EXPECT_TRUE(Pile()->delta == amount) << Pile()->delta.ToString();
    EXPECT_EQ(Bar()->BarRevUpdateTime(), 0);

    // Picked up: the coins have it and the pile is gone, after a kill too.
    const auto coins = CommonDataCollection::Coins();
    PlaceLeader(Pile()->transform()->position());
    RunFor(2);
    ASSERT_FALSE(Pile()->MeshShown());
    EXPECT_TRUE(CommonDataCollection::Coins() == coins + amount) << CommonDataCollection::Coins().ToString();
    Kill();
    EXPECT_FALSE(CommonDataCollection::BarPile().has_value());
    EXPECT_TRUE(CommonDataCollection::Coins() == coins + amount) << CommonDataCollection::Coins().ToString();
    Start();
    RunPastLoading();
    EXPECT_FALSE(Pile()->MeshShown());
}

}  // namespace
