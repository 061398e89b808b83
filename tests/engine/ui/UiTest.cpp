#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

GameObject* UiObject(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::CreateDetached(name, std::make_unique<RectTransform>());
    GameObject::PlaceDetached(go, parent, parent ? nullptr : SceneManager::GetActiveScene());
    return go;
}

struct UiFixture : ::testing::Test {
    HeadlessApp app;
    GameObject* canvasGo = nullptr;
    void SetUp() override {
        Canvas::SetScreenSizeProvider([] { return Vector2(540, 960); });
        canvasGo = UiObject("Canvas", nullptr);
        auto* c = canvasGo->AddComponent<Canvas>();
        c->referenceResolution = Vector2(1080, 1920);
    }
    void TearDown() override {
        Canvas::SetScreenSizeProvider(nullptr);
        EventSystem::Reset();
    }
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
    EXPECT_NEAR(corners[0].y, 860, 1e-3);
    // A taller window keeps it at the top.
    Canvas::SetScreenSizeProvider([] { return Vector2(540, 1200); });
    app.Step();
    rt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y, 1200, 1e-2);
}

TEST_F(UiFixture, PressReachesTheTopMostButtonThroughThePointerPath) {
    int below = 0, above = 0;
    Button* b1 = MakeButton("Below", Vector2(0, 0), Vector2(300, 300));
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

#include "engine/ui/Joystick.h"

namespace {

TEST_F(UiFixture, FloatingJoystickReadsTheThumbOffsetClampedToItsRim) {
    GameObject* area = UiObject("JoystickArea", canvasGo);
    static_cast<RectTransform*>(area->transform())->StretchToParent();
    area->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    GameObject* bg = UiObject("Background", area);
    static_cast<RectTransform*>(bg->transform())->sizeDelta = Vector2(200, 200);
    auto* stick = area->AddComponent<Joystick>();
    stick->background = static_cast<RectTransform*>(bg->transform());
    app.Step();
    EXPECT_FALSE(bg->activeSelf());
    EventSystem::PointerDown(0, Vector2(100, 100));
    EXPECT_TRUE(bg->activeSelf());
    // 200 canvas units across at half scale: a 50-pixel radius on screen.
    EventSystem::PointerMove(0, Vector2(125, 100));
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4);
    EventSystem::PointerMove(0, Vector2(100, 0));
    EXPECT_NEAR(stick->Vertical(), -1.0f, 1e-4);
    EventSystem::PointerUp(0, Vector2(100, 0));
    EXPECT_EQ(stick->Vertical(), 0);
    EXPECT_FALSE(bg->activeSelf());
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
        if (c.strength > 0) {
            EXPECT_EQ(stick->Horizontal() > 0, c.dx > 0) << c.dx << " px";
        }
    }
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
        pressed = ImGui::Button("Claim") || pressed;
        ImGui::End();
    });
    Gui::SetVisible(false);
    app.Step();
    EXPECT_EQ(drawn, 0);
    Input::InjectKey(KeyCode::F1, true);
    app.Step();
    Input::InjectKey(KeyCode::F1, false);
    app.Step();
    EXPECT_TRUE(Gui::visible());
    EXPECT_EQ(drawn, 2);
    Gui::RemovePanel(token);
    app.Step();
    EXPECT_EQ(drawn, 2);
    Gui::SetVisible(false);
}

}  // namespace

namespace {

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
    Gui::RemovePanel(overlayToken);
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
    EXPECT_TRUE(missing.empty());
    EXPECT_FALSE(Gui::SetFont("/nonexistent/font.ttf", 14, "x", &missing));
    Gui::ResetFont();
}

}  // namespace
