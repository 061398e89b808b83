/*
 * Tests how a window fades and grows when shown and fades when hidden, and when it reports that
 * each is finished. The transition drives a CanvasGroup's alpha and the window's scale frame by
 * frame, so tests run it with 10 ms frames and stop just before or after the end. Two counters
 * record the finished events.
 */
#include "game/ui/WindowTransition.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/ui/GuiWindow.h"
#include "tests/game/ui/UiFixture.h"

using namespace Runtime;

namespace {

class WindowTransitionTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        window = uitest::UiObject("Window", canvases[UILayer::OVERLAY]->gameObject());
        group = window->AddComponent<engine::CanvasGroup>();
        transition = window->AddComponent<WindowTransition>();
        transition->_ShowDuration = 0.3f;
        transition->_HideDuration = 0.2f;
        transition->OnTurnedOn.AddListener([this] { ++ons; });
        transition->OnTurnedOff.AddListener([this] { ++offs; });
    }
    void TearDown() override {
        // The time scale is process-wide and one test sets it to 0, so it is restored here for the
        // tests that follow.
        engine::Time::SetTimeScale(1);
        UiFixture::TearDown();
    }
    engine::GameObject* window = nullptr;
    engine::CanvasGroup* group = nullptr;
    WindowTransition* transition = nullptr;
    int ons = 0, offs = 0;
};

TEST_F(WindowTransitionTest, TheShowFadesAndGrowsAndReportsAtItsEnd) {
    transition->TurnOn();
    // The starting pose is set within TurnOn, before any frame, so the window does not flash up at
    // full size first.
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(window->transform()->localScale().x, 0.85f);
    RunFor(0.28f, 0.01f);
    EXPECT_EQ(ons, 0);
    EXPECT_GT(group->alpha, 0.8f);
    // 310 ms have now run of the 300 ms show, and the values land exactly on 1 rather than near
    // it.
    RunFor(0.03f, 0.01f);
    EXPECT_EQ(ons, 1);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(window->transform()->localScale().x, 1.0f);
    EXPECT_EQ(transition->state(), WindowTransition::State::On);
    // Turning on what is on reports nothing more.
    transition->TurnOn();
    RunFor(0.5f);
    EXPECT_EQ(ons, 1);
}

TEST_F(WindowTransitionTest, WindowsAnimateWhileTheGameClockStands) {
    engine::Time::SetTimeScale(0);
    transition->TurnOn();
    // With the scale at 0 scaled time does not advance, so finishing in 350 ms proves that the
    // transition counts unscaled time.
    RunFor(0.35f, 0.01f);
    EXPECT_EQ(ons, 1);
}

TEST_F(WindowTransitionTest, AHideDuringTheShowReversesFromWhereItStands) {
    transition->TurnOn();
    RunFor(0.15f, 0.01f);
    const float reached = group->alpha;
    // Guards the bounds below: with less than 0.2 reached, a jump straight to 0 would pass as a
    // gradual fade.
    ASSERT_GT(reached, 0.2f);
    transition->TurnOff();
    Step(1, 0.01f);
    EXPECT_LT(group->alpha, reached);
    EXPECT_GT(group->alpha, reached - 0.2f);
    RunFor(0.25f, 0.01f);
    // The interrupted show does not report its end; only the hide that replaced it does.
    EXPECT_EQ(ons, 0);
    EXPECT_EQ(offs, 1);
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(WindowTransitionTest, ZeroDurationsReportAtOnce) {
    transition->_ShowDuration = 0;
    transition->_HideDuration = 0;
    transition->TurnOn();
    // No frame is run in this test: with a zero duration the final values and the event come
    // within the call itself.
    EXPECT_EQ(ons, 1);
    EXPECT_EQ(group->alpha, 1.0f);
    transition->TurnOff();
    EXPECT_EQ(offs, 1);
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(WindowTransitionTest, AWindowWithoutTransitionShowsAndHidesAtOnce) {
    engine::GameObject* bare = uitest::UiObject("Bare", canvases[UILayer::OVERLAY]->gameObject());
    // With no WindowTransition on the object, opening and closing just switch its active flag,
    // with no frame in between.
    auto* gui = bare->AddComponent<GuiWindow>();
    bare->SetActive(false);
    gui->OnOpenTransition();
    EXPECT_TRUE(bare->activeSelf());
    gui->OnCloseTransition();
    EXPECT_FALSE(bare->activeSelf());
}

}  // namespace
