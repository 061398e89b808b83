/*
 * Drives the UI through a headless application: canvases are laid out for a pretend screen,
 * pointer and touch input is sent to fixed pixel positions, and corners, click counts and stick
 * readings are compared with hand-worked numbers. Objects are sized in canvas units while input is
 * given in pixels, so most expectations depend on the canvas scale. Direct pointer calls act at
 * once, whereas injected keys and touches take effect when the application steps a frame. The
 * screen size, safe area and debug panels are global state that the tests set or put back
 * themselves.
 */
#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

GameObject* UiObject(const std::string& name, GameObject* parent) {
    // The RectTransform is handed over at creation, which is what makes the static_casts from
    // transform() in the tests valid.
    GameObject* go = GameObject::CreateDetached(name, std::make_unique<RectTransform>());
    // Without a parent the object becomes a root of the active scene; with one, no scene is
    // passed.
    GameObject::PlaceDetached(go, parent, parent ? nullptr : SceneManager::GetActiveScene());
    return go;
}

// The application is a member, so it exists before SetUp asks for the active scene. A 540 x 960
// screen against a 1080 x 1920 reference gives scale 0.5: two canvas units to a pixel.
struct UiFixture : ::testing::Test {
    HeadlessApp app;
    GameObject* canvasGo = nullptr;
    void SetUp() override {
        // The provider is global and several tests replace it, so it is set afresh before each
        // one.
        Canvas::SetScreenSizeProvider([] { return Vector2(540, 960); });
        canvasGo = UiObject("Canvas", nullptr);
        auto* c = canvasGo->AddComponent<Canvas>();
        c->referenceResolution = Vector2(1080, 1920);
    }
    // Position and size are in canvas units, the position counted from the parent's centre. A
    // 300-wide button at 0 covers 150 pixels around x 270, so 195..345.
    Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = UiObject(name, parent ? parent : canvasGo);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
};

TEST_F(UiFixture, CanvasScalesToTheScreenAndAnchorsFollowTheParent) {
    auto* root = static_cast<RectTransform*>(canvasGo->transform());
    EXPECT_FLOAT_EQ(canvasGo->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(root->size().x, 1080);
    GameObject* bar = UiObject("TopBar", canvasGo);
    auto* rt = static_cast<RectTransform*>(bar->transform());
    // The anchors span the parent's full width, so the width is 1080 plus a sizeDelta of 0. Both
    // anchors share one height, so there sizeDelta alone gives the 200.
    rt->anchorMin = Vector2(0, 1);
    rt->anchorMax = Vector2(1, 1);
    rt->pivot = Vector2(0.5f, 1);
    rt->sizeDelta = Vector2(0, 200);
    rt->SetAnchoredPosition(Vector2(0, 0));
    EXPECT_FLOAT_EQ(rt->size().x, 1080);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Top edge of the screen in pixels, 100 pixels tall at half scale.
    EXPECT_NEAR(corners[1].y, 960, 1e-3);
    // Corner 0 is the bottom left and corner 1 the top left: 200 units at 0.5 are 100 pixels, from
    // 960 down to 860.
    EXPECT_NEAR(corners[0].y, 860, 1e-3);
    // A taller window keeps it at the top.
    Canvas::SetScreenSizeProvider([] { return Vector2(540, 1200); });
    app.Step();
    rt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y, 1200, 1e-2);
}

// Expand scales by the side that fits, so the whole reference rectangle is on every screen;
// Shrink by the other; the blend sits between. The canvas grows along the side to spare.
TEST_F(UiFixture, EachMatchModeScalesByItsSideOfTheScreen) {
    auto* canvas = canvasGo->GetComponent<Canvas>();
    canvas->referenceResolution = Vector2(540, 960);
    struct Case {
        Vector2 screen;
        ScreenMatchMode mode;
        float scale;
    };
    // The side ratios of 1200 x 700 are 1200 / 540 = 2.22 and 700 / 960 = 0.73; Expand takes the
    // smaller, Shrink the larger. For 1080 x 2400 they are 2 and 2.5, so Expand gives 2.
    const Case cases[] = {
        {{1200, 700}, ScreenMatchMode::Expand, 700.0f / 960},   {{1080, 2400}, ScreenMatchMode::Expand, 2.0f},
        {{360, 640}, ScreenMatchMode::Expand, 360.0f / 540},    {{1200, 700}, ScreenMatchMode::Shrink, 1200.0f / 540},
        {{3840, 2160}, ScreenMatchMode::Expand, 2160.0f / 960},
    };
    for (const Case& c : cases) {
        // The case is captured by value because the provider outlives this pass of the loop.
        Canvas::SetScreenSizeProvider([c] { return c.screen; });
        canvas->screenMatchMode = c.mode;
        canvas->Layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.screen.x << "x" << c.screen.y;
        const Vector2 size = static_cast<RectTransform*>(canvasGo->transform())->size();
        // The promise of covering the reference holds for Expand only: 1200 x 700 becomes about
        // 1646 x 960 units, while Shrink makes it 540 x 315.
        if (c.mode == ScreenMatchMode::Expand) {
            EXPECT_TRUE(size.x >= 540 - 1e-2f && size.y >= 960 - 1e-2f);
        }
    }
}

// A canvas that keeps to the safe area lays its root out inside it, scaled to it; a ScreenFill
// under it still reaches every edge of the screen.
TEST_F(UiFixture, ASafeAreaCanvasKeepsClearOfTheInsetsAndAScreenFillCoversThem) {
    // The resolution feeds the safe area and the provider below feeds the canvas, so both must
    // name the same size.
    Screen::SetResolution(1000, 2000, false);
    Screen::SetSafeAreaProvider([](int, int h) {
        ScreenInsets in;
        // 5% of 2000 is 100, so the safe area ends at 1900; with 40 below and 10 on the left it
        // measures 990 x 1860.
        in.top = 0.05f * static_cast<float>(h);
        in.bottom = 40;
        in.left = 10;
        return in;
    });
    Canvas::SetScreenSizeProvider([] { return Vector2(1000, 2000); });
    auto* canvas = canvasGo->GetComponent<Canvas>();
    canvas->referenceResolution = Vector2(540, 960);
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    canvas->fitSafeArea = true;
    GameObject* dim = UiObject("Dim", canvasGo);
    dim->AddComponent<ScreenFill>();
    GameObject* corner = UiObject("Corner", canvasGo);
    auto* cornerRt = static_cast<RectTransform*>(corner->transform());
    cornerRt->anchorMin = cornerRt->anchorMax = cornerRt->pivot = Vector2(1, 1);
    cornerRt->sizeDelta = Vector2(50, 50);
    cornerRt->SetAnchoredPosition(Vector2(0, 0));
    app.Step();
    const Rect safe = Screen::safeArea();
    EXPECT_EQ(safe, Rect::MinMaxRect(10, 40, 1000, 1900));
    // The scale comes from the safe area, not the screen: 990 / 540 = 1.83 is smaller than 1860 /
    // 960 = 1.94, so the width decides.
    EXPECT_NEAR(canvas->scaleFactor(), 990.0f / 540, 1e-4);
    Vector3 c[4];
    cornerRt->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 1000, 1e-2);
    EXPECT_NEAR(c[2].y, 1900, 1e-2);  // under the top inset, not at the screen's edge
    static_cast<RectTransform*>(dim->transform())->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 0, 1e-2);
    EXPECT_NEAR(c[0].y, 0, 1e-2);
    EXPECT_NEAR(c[2].x, 1000, 1e-2);
    EXPECT_NEAR(c[2].y, 2000, 1e-2);
    // Insets larger than the screen leave an empty area, never a negative one.
    Screen::SetSafeAreaProvider([](int, int) { return ScreenInsets{800, 800, 0, 0}; });
    EXPECT_EQ(Screen::safeArea().width, 0);
    // The resolution and safe area provider are global, so both are put back for later tests;
    // without a provider the whole screen is safe.
    Screen::SetSafeAreaProvider(nullptr);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1000, 2000));
    Screen::SetResolution(540, 960, false);
}

TEST_F(UiFixture, PressReachesTheTopMostButtonThroughThePointerPath) {
    int below = 0, above = 0;
    Button* b1 = MakeButton("Below", Vector2(0, 0), Vector2(300, 300));
    // Added after b1, so it lies on top where they overlap. Its centre is 25 pixels further right,
    // so it spans 220..370, and x 200 belongs to b1 alone.
    Button* b2 = MakeButton("Above", Vector2(50, 0), Vector2(300, 300));
    b1->onClick.AddListener([&] { ++below; });
    b2->onClick.AddListener([&] { ++above; });
    EXPECT_TRUE(EventSystem::Press(b2->gameObject()));
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // Where only the lower one is, it gets the click (screen centre is 270,480; b1 spans 195..345 px).
    EventSystem::Click(Vector2(200, 480));
    EXPECT_EQ(below, 1);
    // A press that slides off before release is no click.
    EventSystem::PointerDown(1, Vector2(270, 480));
    EventSystem::PointerMove(1, Vector2(10, 10));
    EventSystem::PointerUp(1, Vector2(10, 10));
    EXPECT_EQ(above, 1);
}

// One switch is off at a time and is turned on again before the next, so each zero has a single
// cause. The final press shows that the same button works once all are restored.
TEST_F(UiFixture, CanvasGroupsBlockOrDisableButtons) {
    int clicks = 0;
    GameObject* panel = UiObject("Panel", canvasGo);
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* b = MakeButton("Buy", Vector2(0, 0), Vector2(200, 100), panel);
    b->onClick.AddListener([&] { ++clicks; });
    group->interactable = false;
    EventSystem::Press(b->gameObject());
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    group->blocksRaycasts = false;
    // A group that lets raycasts through takes its button out of the hit test, so the press itself
    // reports failure, not just a lack of clicks.
    EXPECT_FALSE(EventSystem::Press(b->gameObject()));
    EXPECT_EQ(clicks, 0);
    group->blocksRaycasts = true;
    b->interactable = false;
    EventSystem::Press(b->gameObject());
    EXPECT_EQ(clicks, 0);
    b->interactable = true;
    EventSystem::Press(b->gameObject());
    EXPECT_EQ(clicks, 1);
}

// Counts the callbacks separately, so a drag that began once can be told from one that began on
// every move.
struct Dragger : MonoBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    int begin = 0, drags = 0, end = 0;
    Vector2 total;
    void OnBeginDrag(PointerEventData&) override { ++begin; }
    void OnDrag(PointerEventData& e) override {
        ++drags;
        total = total + e.delta;
    }
    void OnEndDrag(PointerEventData&) override { ++end; }
};

TEST_F(UiFixture, DragStartsPastTheThreshold) {
    GameObject* area = UiObject("Joystick", canvasGo);
    static_cast<RectTransform*>(area->transform())->StretchToParent();
    area->AddComponent<Image>();
    auto* d = area->AddComponent<Dragger>();
    EventSystem::PointerDown(0, Vector2(100, 100));
    // 5 pixels stay below the threshold. The move to 130 crosses it and brings both the begin and
    // the first drag; the move to 150 brings the second, hence one begin and two drags.
    EventSystem::PointerMove(0, Vector2(105, 100));
    EXPECT_EQ(d->begin, 0);
    EventSystem::PointerMove(0, Vector2(130, 100));
    EventSystem::PointerMove(0, Vector2(150, 120));
    EventSystem::PointerUp(0, Vector2(150, 120));
    EXPECT_EQ(d->begin, 1);
    EXPECT_EQ(d->drags, 2);
    EXPECT_EQ(d->end, 1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject() == false);
}

}  // namespace

#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

namespace {

TEST_F(UiFixture, FloatingJoystickReadsTheThumbOffsetClampedToItsRim) {
    GameObject* area = UiObject("JoystickArea", canvasGo);
    static_cast<RectTransform*>(area->transform())->StretchToParent();
    // Alpha 0 hides the area, yet it still takes the press that starts the stick.
    area->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    GameObject* bg = UiObject("Background", area);
    static_cast<RectTransform*>(bg->transform())->sizeDelta = Vector2(200, 200);
    auto* stick = area->AddComponent<Joystick>();
    stick->background = static_cast<RectTransform*>(bg->transform());
    // The first frame hides the background, which then shows only while a thumb is down.
    app.Step();
    EXPECT_FALSE(bg->activeSelf());
    EventSystem::PointerDown(0, Vector2(100, 100));
    EXPECT_TRUE(bg->activeSelf());
    // 200 canvas units across at half scale: a 50-pixel radius on screen.
    EventSystem::PointerMove(0, Vector2(125, 100));
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4);
    // 100 pixels down is twice the radius, so the reading is held at -1.
    EventSystem::PointerMove(0, Vector2(100, 0));
    EXPECT_NEAR(stick->Vertical(), -1.0f, 1e-4);
    EventSystem::PointerUp(0, Vector2(100, 0));
    EXPECT_EQ(stick->Vertical(), 0);
    EXPECT_FALSE(bg->activeSelf());
}

// A frame slow enough that the thumb comes down and slides before it begins (a phone's browser
// at a few frames a second): the stick centres where the thumb came down, not where it is now.
TEST_F(UiFixture, ATouchThatSlidesWithinItsFirstFrameStillDragsTheJoystick) {
    GameObject* area = UiObject("JoystickArea", canvasGo);
    static_cast<RectTransform*>(area->transform())->StretchToParent();
    area->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    GameObject* bg = UiObject("Background", area);
    static_cast<RectTransform*>(bg->transform())->sizeDelta = Vector2(200, 200);
    auto* stick = area->AddComponent<Joystick>();
    stick->background = static_cast<RectTransform*>(bg->transform());
    app.Step();
    // Injected touches wait for the next frame, so all three arrive in one step. The stick must
    // read 125 - 100 = 25 pixels of 50, which is 0.5; centred on the last position it would read
    // 0.
    Input::InjectTouch(0, TouchAction::Down, Vector2(100, 100));
    Input::InjectTouch(0, TouchAction::Move, Vector2(100, 120));
    Input::InjectTouch(0, TouchAction::Move, Vector2(100, 125));  // 25 px of a 50 px radius
    app.Step();
    EXPECT_TRUE(stick->held());
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4);
    EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-4);
    // Held still: the stick keeps its reading.
    app.Step();
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4);
    Input::InjectTouch(0, TouchAction::Up, Vector2(100, 125));
    app.Step();
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->Vertical(), 0);
}

// A response curve gives full strength well before the rim; the dead zone still reads zero and
// the knob still sits under the thumb.
TEST_F(UiFixture, JoystickResponseCurveShapesTheStrengthPastTheDeadZone) {
    GameObject* area = UiObject("JoystickArea", canvasGo);
    static_cast<RectTransform*>(area->transform())->StretchToParent();
    area->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    GameObject* bg = UiObject("Background", area);
    static_cast<RectTransform*>(bg->transform())->sizeDelta = Vector2(200, 200);
    GameObject* knob = UiObject("Knob", bg);
    auto* stick = area->AddComponent<Joystick>();
    stick->background = static_cast<RectTransform*>(bg->transform());
    stick->handle = static_cast<RectTransform*>(knob->transform());
    stick->deadZone = 0.1f;
    // The first two keys join in a straight line of slope 2, (1 - 0.2) / (0.5 - 0.1), so strength
    // is twice the thumb's distance: 10 of 50 pixels is 0.2 and gives 0.4. From half the radius on
    // it stays at 1. The 4-pixel case is 0.08, inside the dead zone.
    stick->response = AnimationCurve({Keyframe(0.1f, 0.2f, 2, 2), Keyframe(0.5f, 1, 2, 0), Keyframe(1, 1, 0, 0)});
    app.Step();
    EventSystem::PointerDown(0, Vector2(100, 100));
    const struct {
        float dx, strength;
    } cases[] = {{4, 0}, {-10, 0.4f}, {15, 0.6f}, {25, 1}, {40, 1}, {80, 1}};  // 50 px to the rim
    for (const auto& c : cases) {
        EventSystem::PointerMove(0, Vector2(100 + c.dx, 100));
        EXPECT_NEAR(std::abs(stick->Horizontal()), c.strength, 1e-3) << c.dx << " px";
        EXPECT_NEAR(stick->Vertical(), 0, 1e-4);
        // Strength is compared without its sign, so the direction is checked here; a zero reading
        // has none.
        if (c.strength > 0) {
            EXPECT_EQ(stick->Horizontal() > 0, c.dx > 0) << c.dx << " px";
        }
    }
    // Checked before the release, in canvas units: the 50-pixel radius is 100 units, although the
    // thumb is 160 units out.
    EXPECT_NEAR(knob->transform()->localPosition().x, 100, 1e-3);  // at the rim, 80 px out
    EventSystem::PointerUp(0, Vector2(180, 100));
    EXPECT_EQ(stick->Horizontal(), 0);
}

}  // namespace

#include <imgui.h>

#include "engine/input/Input.h"
#include "engine/ui/Gui.h"

namespace {

TEST(GuiTest, PanelsRunWhileShownAndF1Toggles) {
    HeadlessApp app;
    int drawn = 0;
    bool pressed = false;
    int token = Gui::AddPanel("Test", [&] {
        ImGui::Begin("Test");
        ++drawn;
        // The button call comes first so that it runs every frame; with the operands swapped, a
        // true "pressed" would skip drawing it.
        pressed = ImGui::Button("Claim") || pressed;
        ImGui::End();
    });
    Gui::SetVisible(false);
    app.Step();
    EXPECT_EQ(drawn, 0);
    // The key going down toggles the panels and they draw in that same frame; the release does not
    // toggle again, so the two steps make two draws.
    Input::InjectKey(KeyCode::F1, true);
    app.Step();
    Input::InjectKey(KeyCode::F1, false);
    app.Step();
    EXPECT_TRUE(Gui::visible());
    EXPECT_EQ(drawn, 2);
    // The callback refers to local variables, so the panel must be removed before the test ends.
    // Panels are still visible in the next step, so the unchanged count proves the removal.
    Gui::RemovePanel(token);
    app.Step();
    EXPECT_EQ(drawn, 2);
    Gui::SetVisible(false);
}

}  // namespace

namespace {

// Of the four steps, the overlay draws in all of them; the panel draws only in the last two, from
// the frame in which F2 goes down.
TEST(GuiTest, OverlaysRunWhileThePanelsAreHiddenAndAMovedKeyTogglesThePanels) {
    HeadlessApp app;
    int panel = 0, overlay = 0;
    const int panelToken = Gui::AddPanel("Panel", [&] { ++panel; });
    const int overlayToken = Gui::AddOverlay("Overlay", [&] { ++overlay; });
    Gui::SetVisible(false);
    Gui::SetToggleKey(KeyCode::F2);
    app.Step();
    EXPECT_EQ(panel, 0);
    EXPECT_EQ(overlay, 1);
    Input::InjectKey(KeyCode::F1, true);  // no longer the panels' key
    app.Step();
    Input::InjectKey(KeyCode::F1, false);
    EXPECT_FALSE(Gui::visible());
    Input::InjectKey(KeyCode::F2, true);
    app.Step();
    Input::InjectKey(KeyCode::F2, false);
    app.Step();
    EXPECT_TRUE(Gui::visible());
    EXPECT_EQ(panel, 2);
    EXPECT_EQ(overlay, 4);
    Gui::RemovePanel(panelToken);
    // Overlays are removed through the same call as panels, by their token.
    Gui::RemovePanel(overlayToken);
    // The toggle key is global, and the test above relies on F1.
    Gui::SetToggleKey(KeyCode::F1);
    Gui::SetVisible(false);
}

TEST(GuiTest, SetFontTakesOnlyAFontWithEveryGlyphOfTheText) {
    const std::string latin = std::string(STREETCREW_SOURCE_DIR) + "/assets/Resources/Fonts/DejaVuSans.ttf";
    std::string missing;
    EXPECT_TRUE(Gui::SetFont(latin, 14, "Frame rate: 45", &missing));
    EXPECT_TRUE(missing.empty());
    // DejaVu has no Chinese: the characters it lacks come back, each once.
    EXPECT_FALSE(Gui::SetFont(latin, 14, "FPS 帧率 帧", &missing));
    EXPECT_EQ(missing, "帧率");
    // Not a font at all: refused before the font builder sees it.
    EXPECT_FALSE(Gui::SetFont(std::string(STREETCREW_SOURCE_DIR) + "/README.md", 14, "x", &missing));
    // The text left from the previous refusal must be cleared, so an empty result here means the
    // file was refused, not that glyphs were lacking.
    EXPECT_TRUE(missing.empty());
    EXPECT_FALSE(Gui::SetFont("/nonexistent/font.ttf", 14, "x", &missing));
    Gui::ResetFont();
}

}  // namespace
