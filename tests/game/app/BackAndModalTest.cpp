// Escape (a phone's back button) and windows over the play area, through the keys a player
// presses: Escape closes the top window that has a close action and nothing else; a window
// over the play area holds the boss still, so he walks into no shop behind it.
#include <cmath>

#include "game/screens/GMView.h"
#include "game/screens/HomeView.h"
#include "game/screens/SettingView.h"
#include "game/ui/UILayer.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Runtime::UILayer;
using Runtime::WindowID;

class BackAndModalTest : public testsupport::GameWorld {
protected:
    void Tap(engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        Step();
        engine::Input::InjectKey(key, false);
        RunFor(0.4f);
    }
    void Back() { Tap(engine::KeyCode::Escape); }
    Runtime::HomeView* Home() const { return UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView); }
    static float Distance(const engine::Vector3& a, const engine::Vector3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }
};

TEST_F(BackAndModalTest, EscapeClosesTheTopWindowWithACloseActionAndNothingElse) {
    RunPastLoading();
    // Only the HUD: nothing to close, nothing happens.
    Back();
    EXPECT_TRUE(UI()->IsOpen(WindowID::HomeView));
    EXPECT_EQ(UI()->OpenedWindowCount(), 1);

    // A shop with the GM panel over it: the panel goes first, then the shop.
    ASSERT_TRUE(WalkTo(InLevel("Headquarters/UpgradeBuilding/Area")->position()));
    RunFor(0.6f);
    ASSERT_TRUE(UI()->IsOpen(WindowID::UpgradeView));
    ASSERT_TRUE(Press(Home()->_BtnGM.get()));
    RunFor(0.5f);
    ASSERT_TRUE(UI()->IsOpen(WindowID::GMView));
    Back();
    EXPECT_FALSE(UI()->IsOpen(WindowID::GMView));
    EXPECT_TRUE(UI()->IsOpen(WindowID::UpgradeView));
    Back();
    EXPECT_FALSE(UI()->IsOpen(WindowID::UpgradeView));
    EXPECT_TRUE(UI()->IsOpen(WindowID::HomeView));

    // Settings: the reset's confirmation is cancelled first, then the window closes.
    UI()->OpenWindow(WindowID::SettingView, UILayer::OVERLAY);
    RunFor(0.5f);
    auto* settings = UI()->GetOpenedWindowComponent<Runtime::SettingView>(WindowID::SettingView);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(Press(settings->_BtnReset.get()));
    ASSERT_TRUE(settings->_ConfirmPanel->activeSelf());
    Back();
    EXPECT_FALSE(settings->_ConfirmPanel->activeSelf());
    EXPECT_TRUE(UI()->IsOpen(WindowID::SettingView));
    EXPECT_EQ(Data::DBCollection::CommonDataCollection::IsNewUser(), false);  // no reset
    Back();
    EXPECT_FALSE(UI()->IsOpen(WindowID::SettingView));

    // Level Complete has no close action and stands over the play area: Escape passes nothing
    // on to the windows below it.
    UI()->OpenWindow(WindowID::UpgradeView, UILayer::OVERLAY);
    UI()->OpenWindow(WindowID::LevelCompleteView, UILayer::OVERLAY);
    RunFor(0.5f);
    Back();
    EXPECT_TRUE(UI()->IsOpen(WindowID::LevelCompleteView));
    EXPECT_TRUE(UI()->IsOpen(WindowID::UpgradeView));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BackAndModalTest, AWindowOverThePlayAreaHoldsTheBossStill) {
    RunPastLoading();
    UI()->OpenWindow(WindowID::SettingView, UILayer::OVERLAY);
    RunFor(0.5f);
    // Keys held towards the upgrades' building for two seconds: he stays, no shop opens.
    const engine::Vector3 start = LeaderPosition();
    const engine::Vector3 shop = InLevel("Headquarters/UpgradeBuilding/Area")->position();
    for (float t = 0; t < 2; t += 1.0f / 45.0f) {
        SteerTowards(shop);
        Step();
    }
    ReleaseKeys();
    EXPECT_LT(Distance(LeaderPosition(), start), 0.01f);
    EXPECT_FALSE(UI()->IsOpen(WindowID::UpgradeView));

    // The GM panel as well; once it is closed the same keys walk him again.
    UI()->CloseWindow(WindowID::SettingView);
    ASSERT_TRUE(Press(Home()->_BtnGM.get()));
    RunFor(0.5f);
    Hold(engine::KeyCode::D, true);
    RunFor(1.0f);
    EXPECT_LT(Distance(LeaderPosition(), start), 0.01f);
    Hold(engine::KeyCode::D, false);
    Back();
    ASSERT_FALSE(UI()->IsOpen(WindowID::GMView));
    ASSERT_TRUE(WalkTo(shop));
    RunFor(0.6f);
    EXPECT_TRUE(UI()->IsOpen(WindowID::UpgradeView));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
