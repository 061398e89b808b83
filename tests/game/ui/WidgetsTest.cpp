/*
 * Tests the small game widgets one by one: progress bars and their grid, the spinner, the state
 * switch, anchors that tie a label to a world object, swipe rotation and markers. A widget is
 * built in code, its public fields are filled as a template would fill them, and its resulting
 * rectangles, positions, active flags or events are compared. Widgets that act on activation are
 * configured while their object is inactive and switched on afterwards. Behaviour that depends on
 * time or input needs frames to be run before it can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "game/ui/HintDot.h"
#include "game/ui/InfoBox.h"
#include "game/ui/NoticeableItem.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/ProgressBarGrid.h"
#include "game/ui/SpinnerBtn.h"
#include "game/ui/StateSwitchBtn.h"
#include "game/ui/SwipeRotate.h"
#include "game/ui/UIAnchor.h"
#include "tests/game/ui/UiFixture.h"

using namespace Runtime;

namespace {

class WidgetsTest : public uitest::UiFixture {
protected:
    // The cast is unchecked, so pass only objects made with UiObject; those carry a RectTransform.
    engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

    // A 200 x 20 bar on the overlay canvas with a stretched filler, a flag and a label.
    ProgressBar* MakeBar(engine::Vector2 size = {200, 20}) {
        engine::GameObject* go = uitest::UiObject("Bar", canvases[UILayer::OVERLAY]->gameObject());
        Rect(go)->sizeDelta = size;
        auto* bar = go->AddComponent<ProgressBar>();
        engine::GameObject* fill = uitest::UiObject("Fill", go);
        Rect(fill)->StretchToParent();
        bar->_Filler = fill->AddComponent<engine::Image>();
        bar->_Flag = uitest::UiObject("Flag", go)->transform();
        bar->_Label = uitest::UiObject("Label", go)->AddComponent<engine::Text>();
        return bar;
    }
    // Reads the laid-out size. On a stretched rectangle sizeDelta is only the difference from the
    // parent, so it would not give the width.
    static float Width(engine::Image* image) {
        return static_cast<engine::RectTransform*>(image->transform())->size().x;
    }
};

TEST_F(WidgetsTest, FillIsClampedAndLabelledInWholePercent) {
    ProgressBar* bar = MakeBar();
    struct Case {
        float p, stored;
        const char* label;
    } cases[] = {
        {-0.2f, 0, "0%"}, {1.7f, 1, "100%"}, {0.5f, 0.5f, "50%"}, {0.125f, 0.125f, "13%"}, {0.994f, 0.994f, "99%"}};
    for (const Case& c : cases) {
        bar->SetFillAmount(c.p);
        EXPECT_FLOAT_EQ(bar->FillAmount(), c.stored) << c.p;
        EXPECT_EQ(bar->_Label->text, c.label) << c.p;
    }
}

TEST_F(WidgetsTest, AStretchedFillerIsResizedWithinThePadding) {
    ProgressBar* bar = MakeBar();
    bar->_Padding = engine::Vector2(2, 3);
    bar->UpdateFill(0.5f);
    auto* fill = static_cast<engine::RectTransform*>(bar->_Filler->transform());
    EXPECT_FLOAT_EQ(fill->offsetMin().x, 2);
    EXPECT_FLOAT_EQ(fill->offsetMin().y, 3);
    // The filled end lies at 0.5 * 200 = 100 and the padding is then taken off both sides, so the
    // right inset is 100 + 2 = 102 and the width 100 - 4 = 96, not half of the padded 196.
    EXPECT_FLOAT_EQ(fill->offsetMax().x, -102);
    EXPECT_FLOAT_EQ(fill->offsetMax().y, -3);
    EXPECT_FLOAT_EQ(Width(bar->_Filler.get()), 96);
    // The flag ignores the padding. It is placed from the bar's centre, so half full is 0 and full
    // is the bar's own edge at 100.
    EXPECT_FLOAT_EQ(bar->Flag()->localPosition().x, 0);
    bar->UpdateFill(1);
    EXPECT_FLOAT_EQ(Width(bar->_Filler.get()), 196);
    EXPECT_FLOAT_EQ(bar->Flag()->localPosition().x, 100);
    // A vertical bar grows upwards and moves its flag along y.
    ProgressBar* column = MakeBar({20, 200});
    column->_Axis = FlagAxis::Y;
    column->UpdateFill(0.25f);
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(column->_Filler->transform())->size().y, 50);
    // A quarter of 200 is 50, counted up from the bottom edge at -100.
    EXPECT_FLOAT_EQ(column->Flag()->localPosition().y, -50);
    // Reversed axes leave the main filler alone.
    column->_Axis = FlagAxis::ReverseY;
    column->UpdateFill(1);
    // Still the 50 left by the previous update, although the amount is now 1.
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(column->_Filler->transform())->size().y, 50);
    // A filler a template left centred in its bar still fills from the left edge.
    ProgressBar* centred = MakeBar();
    engine::RectTransform* centredFill = Rect(centred->_Filler->gameObject());
    // Anchoring both corners to the centre point makes the offsets count from the centre, unlike
    // the stretched filler MakeBar creates.
    centredFill->anchorMin = centredFill->anchorMax = engine::Vector2(0.5f, 0.5f);
    centredFill->sizeDelta = engine::Vector2(190, 10);
    centred->_Padding = engine::Vector2(5, 5);
    centred->UpdateFill(0.5f);
    // The width is 0.5 * 200 - 2 * 5 = 90 and the height 20 - 2 * 5 = 10.
    EXPECT_FLOAT_EQ(Width(centred->_Filler.get()), 90);
    EXPECT_FLOAT_EQ(centredFill->rect().height, 10);
    // An offset of 5 can only be the padding if the anchor has moved to the bar's left edge;
    // measured from the centre, the same edge would be at -95.
    EXPECT_FLOAT_EQ(centredFill->offsetMin().x, 5);
}

TEST_F(WidgetsTest, ARadialBarTurnsItsFlag) {
    ProgressBar* bar = MakeBar({100, 100});
    bar->_Filler->type = engine::ImageType::Filled;
    bar->_Filler->fillMethod = engine::FillMethod::Radial360;
    bar->UpdateFill(0.25f);
    // A filled image shows its progress through fillAmount, so its rectangle needs no resizing; a
    // quarter turn is 0.25 * 360 = 90 degrees for the flag.
    EXPECT_FLOAT_EQ(bar->_Filler->fillAmount, 0.25f);
    // Clockwise: -90 degrees about z takes x to -y.
    engine::Vector3 turned = bar->Flag()->localRotation() * engine::Vector3(1, 0, 0);
    EXPECT_NEAR(turned.y, -1, 1e-4);
    bar->_Filler->fillClockwise = false;
    bar->UpdateFill(0.25f);
    turned = bar->Flag()->localRotation() * engine::Vector3(1, 0, 0);
    EXPECT_NEAR(turned.y, 1, 1e-4);
    // A filled horizontal bar still moves the flag along x.
    bar->_Filler->fillMethod = engine::FillMethod::Horizontal;
    bar->UpdateFill(0.75f);
    // On a bar 100 wide the left edge is at -50, and -50 + 0.75 * 100 = 25.
    EXPECT_FLOAT_EQ(bar->Flag()->localPosition().x, 25);
}

TEST_F(WidgetsTest, TheDeltaFillerMovesNoFlagAndWritesNoLabel) {
    ProgressBar* bar = MakeBar();
    engine::GameObject* delta = uitest::UiObject("Delta", bar->gameObject());
    Rect(delta)->StretchToParent();
    bar->_DeltaFiller = delta->AddComponent<engine::Image>();
    bar->UpdateFill(0.2f);
    bar->SetDeltaFillAmount(0.6f);
    // The second filler has its own amount: 0.6 * 200 gives a width of 120, while the label and
    // the flag stay with the main 0.2, the flag at -100 + 40 = -60.
    EXPECT_FLOAT_EQ(bar->DeltaFillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(Width(bar->_DeltaFiller.get()), 120);
    EXPECT_EQ(bar->_Label->text, "20%");
    EXPECT_FLOAT_EQ(bar->Flag()->localPosition().x, -60);
    // Reversed along x it grows from the right end.
    bar->_Axis = FlagAxis::ReverseX;
    bar->UpdateDeltaFill(0.25f);
    EXPECT_FLOAT_EQ(Width(bar->_DeltaFiller.get()), 50);
    // The right edge stays pinned to the parent's right edge, so the 50 units of width extend to
    // the left.
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(delta->transform())->offsetMax().x, 0);
    // Parts that are not there are skipped.
    ProgressBar* bare = uitest::UiObject("Bare", canvases[UILayer::OVERLAY]->gameObject())->AddComponent<ProgressBar>();
    bare->UpdateFill(0.3f);
    bare->UpdateDeltaFill(0.3f);
    EXPECT_FLOAT_EQ(bare->FillAmount(), 0.3f);
}

// Progress is counted in bars, so three bars accept 0 to 3 and 5 is cut to 3. With 1.5 the first
// bar is full, the second half full and the third empty.
TEST_F(WidgetsTest, AGridFillsItsBarsInSequence) {
    auto* grid = root->AddComponent<ProgressBarGrid>();
    for (int i = 0; i < 3; ++i) grid->_Grids.push_back(MakeBar());
    grid->SetProgress(5);
    EXPECT_FLOAT_EQ(grid->Progress(), 3);
    grid->SetProgress(1.5f);
    EXPECT_FLOAT_EQ(grid->_Grids[0]->FillAmount(), 1);
    EXPECT_FLOAT_EQ(grid->_Grids[1]->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(grid->_Grids[2]->FillAmount(), 0);
    grid->SetProgress(-1);
    EXPECT_FLOAT_EQ(grid->Progress(), 0);
}

// Adds a spinner builder to the widget helpers. The spinner is 300 wide, which the linear needle's
// positions depend on.
class SpinnerTest : public WidgetsTest {
protected:
    SpinnerBtn* Make(int options, SpinnerBtnType type = SpinnerBtnType::Rotational) {
        engine::GameObject* go = uitest::UiObject("Spinner", canvases[UILayer::OVERLAY]->gameObject());
        Rect(go)->sizeDelta = engine::Vector2(300, 100);
        auto* s = go->AddComponent<SpinnerBtn>();
        s->_BtnType = type;
        s->_Arrow = uitest::UiObject("Arrow", go)->transform();
        // Empty entries will do, since only the number of options decides how the arc is divided.
        for (int i = 0; i < options; ++i) s->_Options.push_back(nullptr);
        return s;
    }
};

TEST_F(SpinnerTest, OptionsCutTheArcIntoEqualSectors) {
    SpinnerBtn* s = Make(3);
    struct Case {
        float rotation;
        int option;
    } cases[] = {{-30, 0}, {-10.01f, 0}, {-10, 1}, {9.99f, 1}, {10, 2}, {29.9f, 2}, {30, 0}};
    for (const Case& c : cases) {
        s->SetRotation(c.rotation);
        EXPECT_EQ(s->GetOption(), c.option) << c.rotation;
    }
    // With no spinner object assigned, the widget falls back to its own transform.
    EXPECT_EQ(s->_Spinner.get(), s->transform());
    // Without options it points at nothing.
    EXPECT_EQ(Make(0)->GetOption(), 0);
}

TEST_F(SpinnerTest, TheNeedleSwingsAndReportsEachNewOption) {
    SpinnerBtn* s = Make(3);
    std::vector<int> reported;
    s->AddOnOptionSwitchListener([&](int o) { reported.push_back(o); });
    s->SetRotation(-20);  // idle: no report
    s->Trigger();
    // Trigger puts the needle back to the middle, whatever rotation was set before, and reports
    // nothing itself.
    EXPECT_FLOAT_EQ(s->Rotation(), 0);
    EXPECT_TRUE(reported.empty());
    // 60 degrees a second: up to 30 in 0.5 s, then back.
    RunFor(0.5f, 0.05f);
    // Ten frames of 0.05 s move it 3 degrees each, right up to the limit, where the direction
    // flips.
    EXPECT_FLOAT_EQ(s->Rotation(), 30);
    EXPECT_FALSE(s->isClockwise);
    RunFor(0.25f, 0.05f);
    EXPECT_NEAR(s->Rotation(), 15, 1e-3);
    // Halt returns the option under the needle: (15 + 30) / 20 is 2.25, so option 2. The frames
    // after it show that the needle really stands still.
    EXPECT_EQ(s->Halt(), 2);
    RunFor(0.5f, 0.05f);
    EXPECT_NEAR(s->Rotation(), 15, 1e-3);
    // Up through 10 (option 2), 30 (wraps to 0), back down through 10 (2 again).
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 0, 2}));
    engine::Vector3 tip = s->_Arrow->localRotation() * engine::Vector3(0, 1, 0);
    // A positive rotation leans the needle to the left, so the tip's x is negative, about -0.259.
    EXPECT_NEAR(tip.x, -std::sin(15 * 3.14159265f / 180), 1e-4);
}

TEST_F(SpinnerTest, ALinearNeedleSlidesAcrossTheSpinner) {
    SpinnerBtn* s = Make(2, SpinnerBtnType::Linear);
    s->SetRotation(15);
    // The 30 degrees on either side map onto half the width: 15 / 30 * 150 = 75, and -30 lands on
    // the left edge at -150.
    EXPECT_FLOAT_EQ(s->_Arrow->localPosition().x, 75);
    s->SetRotation(-30);
    EXPECT_FLOAT_EQ(s->_Arrow->localPosition().x, -150);
}

TEST_F(WidgetsTest, AStateSwitchShowsExactlyOneStateObject) {
    engine::GameObject* go = engine::GameObject::Create("Switch");
    // Inactive while the state objects and the listener are added, so activation applies state 0
    // to a complete list.
    go->SetActive(false);
    auto* sw = go->AddComponent<StateSwitchBtn>();
    std::vector<engine::GameObject*> states;
    for (int i = 0; i < 3; ++i) {
        states.push_back(engine::GameObject::Create("State" + std::to_string(i), go->transform()));
        sw->_StateObjects.push_back(states.back());
    }
    int changes = 0;
    sw->_OnStateChange.AddListener([&] { ++changes; });
    go->SetActive(true);
    EXPECT_TRUE(sw->shouldStateInputDisplay);
    EXPECT_TRUE(states[0]->activeSelf());
    EXPECT_FALSE(states[1]->activeSelf());
    sw->SetState(2);
    // Exactly one change, so applying the initial state on activation did not raise the event.
    // Setting the same state again below raises none either.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(states[0]->activeSelf());
    EXPECT_TRUE(states[2]->activeSelf());
    sw->SetState(2);
    EXPECT_EQ(changes, 1);
    // Index 5 matches none of the three objects, so all of them end up hidden.
    sw->SetState(5);
    for (auto* s : states) EXPECT_FALSE(s->activeSelf());
    sw->_StateObjects.clear();
    // Clearing the vector notifies nobody; this call makes the switch look at its list again.
    sw->OnStateListValueChanged();
    EXPECT_FALSE(sw->shouldStateInputDisplay);
}

TEST_F(WidgetsTest, AnAnchorOfATemplateMakesOneCopyPerLockAndTakesItAlong) {
    engine::GameObject* label = uitest::UiObject("Label", canvases[UILayer::OVERLAY]->gameObject());
    label->SetActive(false);
    engine::GameObject* building = engine::GameObject::Create("Building");
    // Activated only once the target, the flag and the listeners are in place. Auto start is not
    // set here, so the copy appears on the explicit lock.
    building->SetActive(false);
    building->transform()->SetPosition(engine::Vector3(0, 0, 2));
    auto* anchor = building->AddComponent<UIAnchor>();
    anchor->_Target = label;
    anchor->_IsPrefab = true;
    int starts = 0, disables = 0;
    anchor->OnStart.AddListener([&] { ++starts; });
    anchor->OnDisabled.AddListener([&] { ++disables; });
    building->SetActive(true);
    anchor->DoLock();
    // A Ref turns false once its object is destroyed, which the checks at the end rely on.
    engine::Ref<engine::GameObject> copy = anchor->Reference();
    ASSERT_TRUE(copy);
    // The hidden template itself stays untouched; the anchor works on a copy placed beside it
    // under the same canvas.
    EXPECT_NE(copy.get(), label);
    EXPECT_EQ(copy->transform()->parent(), canvases[UILayer::OVERLAY]->transform());
    EXPECT_EQ(starts, 1);
    anchor->DoLock();
    EXPECT_EQ(canvases[UILayer::OVERLAY]->transform()->childCount(), 3);  // the template and two copies
    // On the screen-space canvas it stands at the building's screen point.
    camera->transform()->SetPosition(engine::Vector3(0, 0, 0));
    // The anchor follows during the frame update, so a frame must pass after the camera has moved.
    // The building stands 2 units in front of it.
    Step();
    engine::Vector3 screen = camera->WorldToScreenPoint(building->transform()->position());
    EXPECT_NEAR(anchor->Reference()->transform()->position().x, screen.x, 1e-3);
    EXPECT_NEAR(anchor->Reference()->transform()->position().y, screen.y, 1e-3);
    building->SetActive(false);
    // The copy follows the building's active state without waiting for a frame.
    EXPECT_FALSE(anchor->Reference()->activeSelf());
    EXPECT_EQ(disables, 1);
    engine::Ref<engine::GameObject> second = anchor->Reference();
    // Destruction takes effect with the next frame. The anchor takes along the copy it currently
    // refers to.
    engine::Object::Destroy(building);
    Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(copy);  // the first copy was let go by the second lock
}

TEST_F(WidgetsTest, AnAnchorOnAWorldCanvasFollowsInTheWorldAndFacesTheCamera) {
    engine::GameObject* label = uitest::UiObject("Tag", canvases[UILayer::DEFAULT]->gameObject());
    camera->transform()->SetPosition(engine::Vector3(0, 1, -1));
    camera->transform()->LookAt(engine::Vector3(0, 0, 1));
    manager->_CameraRefs = {camera};
    engine::GameObject* member = engine::GameObject::Create("Member");
    member->SetActive(false);
    auto* anchor = member->AddComponent<UIAnchor>();
    anchor->_Target = label;
    anchor->_UILayerIndex = UILayer::DEFAULT;
    // Locks by itself on start, so no DoLock is needed. The target is not marked as a template, so
    // the label itself is used rather than a copy.
    anchor->_AutoStart = true;
    member->SetActive(true);
    Step();
    ASSERT_EQ(anchor->Reference(), label);
    member->transform()->SetPosition(engine::Vector3(0.5f, 0, 3));
    Step();
    EXPECT_EQ(label->transform()->position(), engine::Vector3(0.5f, 0, 3));
    // Both directions have length 1, so a dot product of 1 means they are parallel: the label
    // looks the same way as the camera instead of pointing at it.
    EXPECT_NEAR(engine::Vector3::Dot(label->transform()->forward(), camera->transform()->forward()), 1, 1e-4);
    // Let go, it stays where it was and outlives the anchor.
    anchor->RevokeLock();
    member->transform()->SetPosition(engine::Vector3(-1, 0, 0));
    engine::Object::Destroy(member);
    Step();
    EXPECT_EQ(label->transform()->position(), engine::Vector3(0.5f, 0, 3));
    EXPECT_FALSE(label->IsDestroyed());
}

TEST_F(WidgetsTest, ASwipeOnTheObjectTurnsIt) {
    camera->transform()->SetPosition(engine::Vector3(0, 0, -5));
    engine::GameObject* model = engine::GameObject::Create("Model");
    model->SetActive(false);
    // The swipe begins only when the touch hits the object, so it needs a collider; this one
    // covers the middle of the view.
    model->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(4, 4, 1));
    auto* swipe = model->AddComponent<SwipeRotate>();
    model->SetActive(true);
    Step();
    const float width = static_cast<float>(engine::Screen::width());
    const engine::Vector2 centre(width / 2, static_cast<float>(engine::Screen::height()) / 2);
    engine::Input::InjectTouch(0, engine::TouchAction::Down, centre);
    // A frame follows each injected touch so that the widget sees press, move and release as
    // separate steps.
    Step();
    engine::Input::InjectTouch(0, engine::TouchAction::Move, centre + engine::Vector2(width / 4, 0));
    Step();
    // A quarter of the width to the right: a quarter of 180 degrees the negative way.
    EXPECT_NEAR(swipe->rotation, -45, 1e-3);
    engine::Input::InjectTouch(0, engine::TouchAction::Up, centre + engine::Vector2(width / 4, 0));
    Step();
    // A swipe that starts beside the object turns nothing.
    engine::Input::InjectTouch(1, engine::TouchAction::Down, engine::Vector2(5, 5));
    Step();
    engine::Input::InjectTouch(1, engine::TouchAction::Move, engine::Vector2(200, 5));
    Step();
    EXPECT_NEAR(swipe->rotation, -45, 1e-3);
}

TEST_F(WidgetsTest, MarkersShowAsTheirStateSays) {
    engine::GameObject* dotGo = uitest::UiObject("Dot", canvases[UILayer::OVERLAY]->gameObject());
    auto* image = dotGo->AddComponent<engine::Image>();
    auto* dot = dotGo->AddComponent<HintDot>();
    dot->Refresh();
    // Without listeners the dot is hidden.
    EXPECT_FALSE(image->enabled());
    dot->AddListener([] { return true; });
    dot->Refresh();
    EXPECT_TRUE(image->enabled());
    int asked = 0;
    dot->AddListener([&] {
        ++asked;
        return false;
    });
    dot->Refresh();
    // The new listener's false hides the dot although the first listener still answers true. It is
    // asked once per refresh, and adding it asks nothing.
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(asked, 1);

    auto* item = uitest::UiObject("Item", canvases[UILayer::OVERLAY]->gameObject())->AddComponent<NoticeableItem>();
    // With no icon assigned the item counts as inactive instead of failing.
    EXPECT_FALSE(item->IsActive());
    item->_NoticeIcon = uitest::UiObject("Icon", item->gameObject())->AddComponent<engine::Image>();
    item->SetIsActive(false);
    EXPECT_FALSE(item->IsActive());
    item->SetIsActive(true);
    EXPECT_TRUE(item->IsActive());

    auto* note = root->AddComponent<InfoBox>();
    EXPECT_EQ(note->_TextInfo, "Type your message here and press enter to send");
    note->SetText("for authors");
    EXPECT_EQ(note->_TextInfo, "for authors");
}

}  // namespace
