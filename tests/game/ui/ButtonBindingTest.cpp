// Button binding, the pointer listeners and the long-press button, pressed through the same
// pointer path a finger takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/LongPressButton.h"
#include "game/ui/TransitionButton.h"
#include "game/ui/UGUIClickEventListener.h"
#include "game/ui/UGUIDragEventListener.h"
#include "game/ui/UGUIDropEventListener.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"
#include "tests/game/ui/UiFixture.h"

using namespace Runtime;

namespace {

// Presses buttons, listeners and drag targets through engine::EventSystem and checks which
// callbacks run and which vibrations the fake haptics record. Graphic() places a hittable box at a
// screen point, and Add() puts the component under test on it. Tests then bind handlers through
// UIManager, send pointer events and compare counters with haptics->rumbles. Timed cases advance
// the frame clock between pointer down and pointer up, since a hold is measured in frames run, not
// in real time.
class ButtonBindingTest : public uitest::UiFixture {
protected:
    // A 200 x 100 graphic on the overlay canvas, centred at the given screen point.
    engine::GameObject* Graphic(const std::string& name, engine::Vector2 centre) {
        // Parenting to the overlay layer puts the object under a canvas, where pointer events can
        // find it.
        engine::GameObject* go = uitest::UiObject(name, canvases[UILayer::OVERLAY]->gameObject());
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->sizeDelta = engine::Vector2(200, 100);
        // Callers give screen points with the origin in a corner, while the anchored position
        // counts from the middle of the 540 x 960 canvas. So (100, 100) becomes (-170, -380), and
        // the default (270, 480) becomes (0, 0).
        rt->SetAnchoredPosition(engine::Vector2(centre.x - 270, centre.y - 480));
        go->AddComponent<engine::Image>();
        return go;
    }
    template <class T>
    T* Add(const std::string& name, engine::Vector2 centre = {270, 480}) {
        return Graphic(name, centre)->AddComponent<T>();
    }
};

TEST_F(ButtonBindingTest, BindingTwiceRunsTwiceAndVibratesTwice) {
    auto* button = Add<engine::Button>("Buy");
    int clicks = 0;
    manager->BindBtnEvent(button, [&] { ++clicks; });
    manager->BindBtnEvent(button, [&] { ++clicks; });
    ASSERT_TRUE(engine::EventSystem::Press(button->gameObject()));
    EXPECT_EQ(clicks, 2);
    // Each binding adds its own 50 pulse beside its handler, so two bindings on one button give
    // two pulses for a single press.
    EXPECT_EQ(haptics->rumbles, (std::vector<std::uint32_t>{50, 50}));
    UIManager::UnbindAllBtnEvents(button);
    engine::EventSystem::Press(button->gameObject());
    EXPECT_EQ(clicks, 2);
    // The count staying at 2 shows that unbinding removes the vibration along with the handler,
    // not the handler alone.
    EXPECT_EQ(haptics->rumbles.size(), 2u);
}

TEST_F(ButtonBindingTest, WithVibrationOffNoButtonVibrates) {
    Data::DBCollection::CommonDataCollection::SetVibrationOn(false);
    // The three centres keep the 200 x 100 boxes apart, so no button covers another and each press
    // lands on its own target.
    auto* button = Add<engine::Button>("Buy", {100, 100});
    auto* pulse = Add<TransitionButton>("Pulse", {400, 300});
    auto* hold = Add<LongPressButton>("Hold", {270, 800});
    int clicks = 0;
    manager->BindBtnEvent(button, [&] { ++clicks; });
    manager->BindBtnEvent(pulse, [&] { ++clicks; });
    manager->BindBtnEvent(
        hold, [&] { ++clicks; }, nullptr);
    for (auto* go : {button->gameObject(), pulse->gameObject(), hold->gameObject()}) engine::EventSystem::Press(go);
    manager->Vibrate(Vibration::LONG);
    // The setting mutes only the haptics: all three handlers still run.
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(haptics->rumbles.empty());
    // This is the control for the silence above. The same Vibrate call now gets through, which
    // proves that the setting held it back and that the recorder was working.
    Data::DBCollection::CommonDataCollection::SetVibrationOn(true);
    manager->Vibrate(Vibration::LONG);
    EXPECT_EQ(haptics->rumbles, (std::vector<std::uint32_t>{500}));
}

TEST_F(ButtonBindingTest, ABindingWithoutHandlerStillVibrates) {
    auto* button = Add<engine::Button>("Buy");
    // A null handler is accepted. The press still gives its pulse, so the vibration doesn't depend
    // on there being a callback to run.
    manager->BindBtnEvent(button, nullptr);
    engine::EventSystem::Press(button->gameObject());
    EXPECT_EQ(haptics->rumbles.size(), 1u);
}

TEST_F(ButtonBindingTest, TheTransitionButtonPulsesAndComesBackToRest) {
    auto* pulse = Add<TransitionButton>("Pulse");
    int clicks = 0;
    manager->BindBtnEvent(pulse, [&] { ++clicks; });
    engine::EventSystem::Press(pulse->gameObject());
    // The second press comes before any frame has run, so it restarts or joins a pulse that has
    // only just begun. Both clicks must count, and the scale must still end at rest.
    engine::EventSystem::Press(pulse->gameObject());
    EXPECT_EQ(clicks, 2);
    // The scale is sampled over 0.08 s and its largest distance from 1 is kept, so the check holds
    // whether the pulse grows or shrinks and at whichever frame it peaks.
    float widest = 0;
    for (int i = 0; i < 8; ++i) {
        Step(1, 0.01f);
        widest = std::max(widest, std::abs(pulse->transform()->localScale().x - 1));
    }
    EXPECT_GT(widest, 0.02f);
    RunFor(0.3f);
    // The comparison is exact: a pulse that stopped at 0.999 would fail, and such leftovers would
    // add up over many presses.
    EXPECT_EQ(pulse->transform()->localScale(), engine::Vector3(1, 1, 1));
}

struct LongPressCase {
    const char* name;
    bool repeating;
    float holdSeconds;
    bool leaveFirst;  // slide off the button before releasing elsewhere
    int longPresses;
    int clicks;
};

// Inherits the button fixture and adds the case as a parameter, so each row of the table below
// runs as a separate test with fresh objects.
class LongPressTest : public ButtonBindingTest, public ::testing::WithParamInterface<LongPressCase> {};

TEST_P(LongPressTest, ClicksAndLongPresses) {
    const LongPressCase& c = GetParam();
    auto* hold = Add<LongPressButton>("Hold");
    // Set before the pointer goes down, so the whole hold runs under one repeat mode.
    hold->_Repeating = c.repeating;
    int clicks = 0, longPresses = 0;
    manager->BindBtnEvent(
        hold, [&] { ++clicks; }, [&] { ++longPresses; });
    const engine::Vector2 centre(270, 480);
    engine::EventSystem::PointerDown(1, centre);
    // No frame has run yet, so the state must change inside the pointer-down event itself and not
    // in a later update.
    EXPECT_EQ(hold->state(), LongPressButton::State::Pressed);
    // (20, 20) lies outside the button, which covers x 170 to 370 and y 430 to 530.
    if (c.leaveFirst) engine::EventSystem::PointerMove(1, engine::Vector2(20, 20));
    // 0.01 s steps: the long presses land within a step of 1 s, 1.5 s, 2 s, ...
    RunFor(c.holdSeconds, 0.01f);
    engine::EventSystem::PointerUp(1, c.leaveFirst ? engine::Vector2(20, 20) : centre);
    EXPECT_EQ(longPresses, c.longPresses);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(hold->state(), LongPressButton::State::Released);
    // Clicks vibrate, long presses do not.
    EXPECT_EQ(static_cast<int>(haptics->rumbles.size()), c.clicks);
}

// A 2.05 s hold passes the marks at 1, 1.5 and 2 s, giving three long presses when repeating and
// one when not. A hold that fired a long press gives no click on release. Leaving the button first
// stops the long press, so even after 1.5 s the release still counts as a click.
INSTANTIATE_TEST_SUITE_P(Cases, LongPressTest,
                         ::testing::Values(LongPressCase{"ShortPressClicks", true, 0.5f, false, 0, 1},
                                           LongPressCase{"RepeatsEveryHalfSecond", true, 2.05f, false, 3, 0},
                                           LongPressCase{"FiresOnceWithoutRepeating", false, 2.05f, false, 1, 0},
                                           LongPressCase{"LeavingBeforeTheHoldStillClicks", true, 1.5f, true, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonBindingTest, ALongPressButtonThatIsNotInteractableDoesNothing) {
    auto* hold = Add<LongPressButton>("Hold");
    hold->interactable = false;
    int calls = 0;
    manager->BindBtnEvent(
        hold, [&] { ++calls; }, [&] { ++calls; });
    engine::EventSystem::PointerDown(1, engine::Vector2(270, 480));
    // 1.2 s is past the 1 s mark, so the hold would have fired a long press if the button were
    // interactable. The release then checks the click path too.
    RunFor(1.2f);
    engine::EventSystem::PointerUp(1, engine::Vector2(270, 480));
    EXPECT_EQ(calls, 0);
}

TEST_F(ButtonBindingTest, ClickListenersTakeThePrimaryButtonAndUnbindByToken) {
    auto* listener = Add<UGUIClickEventListener>("Icon");
    int a = 0, b = 0;
    // The token names one binding. Removing it must leave the second handler on the same listener
    // in place, as the counts a = 1 and b = 2 show.
    int tokenA = manager->BindClickEvent(listener, [&] { ++a; });
    manager->BindClickEvent(listener, [&] { ++b; });
    engine::EventSystem::Press(listener->gameObject());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(haptics->rumbles.size(), 2u);
    UIManager::UnbindClickEvent(listener, tokenA);
    engine::EventSystem::Press(listener->gameObject());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    engine::PointerEventData right;
    right.button = 1;
    // Called directly because Press offers no choice of button here. Button 1 is not the primary
    // one, so b stays at 2.
    listener->OnPointerClick(right);
    EXPECT_EQ(b, 2);
}

TEST_F(ButtonBindingTest, DragAndDropReachTheirListeners) {
    engine::GameObject* card = Graphic("Card", {150, 480});
    engine::GameObject* slot = Graphic("Slot", {400, 480});
    int begins = 0, drags = 0, ends = 0, drops = 0;
    // Without every callback nothing is installed.
    UIManager::AddDragEvent(
        card, [&](engine::PointerEventData&) { ++begins; }, nullptr, nullptr);
    EXPECT_EQ(card->GetComponent<UGUIDragEventListener>(), nullptr);
    UIManager::AddDragEvent(
        card, [&](engine::PointerEventData&) { ++begins; }, [&](engine::PointerEventData&) { ++drags; },
        [&](engine::PointerEventData&) { ++ends; });
    UIManager::AddDropEvent(slot, [&](engine::PointerEventData& e) {
        ++drops;
        // The drop handler learns what was dropped from pointerDrag, which must still name the
        // card while the drop is delivered.
        EXPECT_EQ(e.pointerDrag.get(), card);
    });
    engine::EventSystem::PointerDown(2, engine::Vector2(150, 480));
    // This first move both begins the drag and counts as a drag step, hence one begin but two
    // drags for the two moves.
    engine::EventSystem::PointerMove(2, engine::Vector2(250, 480));
    engine::EventSystem::PointerMove(2, engine::Vector2(400, 480));
    engine::EventSystem::PointerUp(2, engine::Vector2(400, 480));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(drags, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(drops, 1);
    // A second install replaces the callbacks on the same listener.
    UIManager::AddDragEvent(
        card, [&](engine::PointerEventData&) { begins += 10; }, [](engine::PointerEventData&) {},
        [](engine::PointerEventData&) {});
    EXPECT_EQ(card->GetComponents<UGUIDragEventListener>().size(), 1u);
    engine::EventSystem::PointerDown(2, engine::Vector2(150, 480));
    engine::EventSystem::PointerMove(2, engine::Vector2(300, 480));
    engine::EventSystem::PointerUp(2, engine::Vector2(300, 480));
    // 1 + 10 = 11 proves that the old callback is gone. Had both run, the count would be 12.
    EXPECT_EQ(begins, 11);
}

}  // namespace
