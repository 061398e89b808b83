/*
 * Drives the window manager headless, using templates written as JSON into a temporary content
 * folder. Most cases share one path: SetUp writes the templates, a test opens something by id,
 * frames are stepped so that the 0.2 s transitions advance, and the test then reads the manager's
 * records, the canvas alpha and the counters of CountingWindow. World objects, render-texture rigs
 * and additive scenes are put through the same open and close cycle. Time moves only when a test
 * steps it, by default 1/45 s a frame, so the transition state a check sees depends on how many
 * frames ran before it.
 */
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include "engine/assets/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/GuiWindow.h"
#include "game/ui/InfoBox.h"
#include "game/ui/WindowID.h"
#include "game/ui/WindowTransition.h"
#include "tests/game/ui/UiFixture.h"

using namespace Runtime;

namespace {

// A window that counts what the manager tells it.
class CountingWindow : public GuiWindow {
public:
    // Static, so it counts across instances: a second Awake after a forced close proves that a new
    // object was built. It also outlives a test, which is why SetUp sets it back to 0.
    static inline int awakes = 0;
    int opens = 0;
    int closes = 0;
    void Awake() override { ++awakes; }
    void OnWindowOpen() override { ++opens; }
    void OnWindowClose() override { ++closes; }
};

}  // namespace

// The template refers to this type by the string "CountingWindow", so it has to be registered
// before a prefab that names it is built. The macro stands at global scope, between the two
// unnamed namespace blocks.
ENGINE_REGISTER_COMPONENT(CountingWindow)

namespace {

// A full-screen window with a show and a hide of 0.2 s and a close button.
const char* const kWindow = R"({
  "name": "TestView",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [
    {"type": "CanvasGroup"},
    {"type": "WindowTransition", "_ShowDuration": 0.2, "_HideDuration": 0.2},
    {"type": "CountingWindow"}
  ],
  "children": [
    {"name": "Close", "transform": {"type": "RectTransform", "sizeDelta": [200, 80]},
     "components": [{"type": "Image"}, {"type": "Button"}]}
  ]
})";

class UIManagerTest : public uitest::UiFixture {
protected:
    // The base call must come first, because it sets dir and the content path that WritePrefab
    // relies on. Both files hold the same JSON, so the root object of OtherView is named
    // "TestView" too; the manager tells them apart by id, which is the file name, not by object
    // name.
    void SetUp() override {
        UiFixture::SetUp();
        CountingWindow::awakes = 0;
        WritePrefab("Prefabs/Windows/TestView", kWindow);
        WritePrefab("Prefabs/Windows/OtherView", std::string(kWindow));
    }
    // Gives null while the window is not open, even if a closed instance is still loaded.
    CountingWindow* Window(const std::string& id) { return manager->GetOpenedWindowComponent<CountingWindow>(id); }
};

// An id is also part of a file path, since OpenWindow looks for Prefabs/Windows/<id>, so changing
// a value here would need a renamed template. The layer numbers serve as indices into the canvas
// list and therefore have to run from 0 without a gap.
TEST(WindowIDTest, EachIdentifierIsItsOwnNameAndLayersAreIndices) {
    const std::pair<const char*, const char*> ids[] = {{WindowID::LoadingView, "LoadingView"},
                                                       {WindowID::SettingView, "SettingView"},
                                                       {WindowID::CommonLoadingView, "CommonLoadingView"},
                                                       {WindowID::RateUsView, "RateUsView"},
                                                       {WindowID::OfflineView, "OfflineView"},
                                                       {WindowID::GMView, "GMView"},
                                                       {WindowID::Toast, "Toast"},
                                                       {WindowID::GuideView, "GuideView"},
                                                       {WindowID::CloudTransition, "CloudTransition"},
                                                       {WindowID::HomeView, "HomeView"},
                                                       {WindowID::TreasureBoxView, "TreasureBoxView"},
                                                       {WindowID::VIPView, "VIPView"},
                                                       {WindowID::DailyBoosterView, "DailyBoosterView"},
                                                       {WindowID::LevelCompleteView, "LevelCompleteView"},
                                                       {WindowID::DailyCheckView, "DailyCheckView"},
                                                       {WindowID::BoosterPackView, "BoosterPackView"},
                                                       {WindowID::UpgradeView, "UpgradeView"},
                                                       {WindowID::HQBarView, "HQBarView"},
                                                       {WindowID::HQArsenalView, "HQArsenalView"}};
    // EXPECT_STREQ compares the characters; comparing the two pointers would say nothing about the
    // text.
    for (const auto& [value, name] : ids) EXPECT_STREQ(value, name);
    EXPECT_EQ(UILayer::DEFAULT, 0);
    EXPECT_EQ(UILayer::UI, 1);
    EXPECT_EQ(UILayer::OVERLAY, 2);
    EXPECT_EQ(UILayer::OVERLAY_UPPER, 3);
    EXPECT_EQ(UILayer::UI_TOP, 4);
}

TEST_F(UIManagerTest, OpeningAnOpenWindowDoesNothing) {
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    CountingWindow* w = Window("TestView");
    ASSERT_NE(w, nullptr);
    // Four frames of 1/45 s make about 0.09 s, less than half of the 0.2 s show, so the second
    // open arrives while the first show is still running.
    Step(4);
    auto* transition = w->GetComponent<WindowTransition>();
    const float alphaBefore = w->GetComponent<engine::CanvasGroup>()->alpha;
    // The alpha must have left 0 by now. Otherwise a show restarted from 0 would give the same
    // value and the comparison after the second open would prove nothing.
    ASSERT_GT(alphaBefore, 0.0f);
    // Asks for a different layer on purpose, so that a move to the new parent or a changed layer
    // record would show up in the last three checks.
    manager->OpenWindow("TestView", UILayer::UI_TOP);
    EXPECT_EQ(w->opens, 1);
    EXPECT_EQ(w->GetComponent<engine::CanvasGroup>()->alpha, alphaBefore);  // the show was not restarted
    EXPECT_EQ(transition->state(), WindowTransition::State::TurningOn);
    EXPECT_TRUE(manager->IsOpenAtLayer("TestView", UILayer::OVERLAY));
    EXPECT_FALSE(manager->IsOpenAtLayer("TestView", UILayer::UI_TOP));
    EXPECT_EQ(w->transform()->parent(), canvases[UILayer::OVERLAY]->transform());
}

// Follows one instance through show, hide and second show. The pointer and the Awake count show
// that nothing was rebuilt, while opens and closes show that the window was told of each change.
TEST_F(UIManagerTest, OpenCloseOpenReusesOneInstance) {
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    engine::GameObject* first = manager->GetOpenedWindow("TestView");
    CountingWindow* w = Window("TestView");
    // 0.3 s outlasts the 0.2 s show by several frames, so rounding in the frame count cannot leave
    // the transition unfinished.
    RunFor(0.3f);
    EXPECT_EQ(w->GetComponent<WindowTransition>()->state(), WindowTransition::State::On);
    manager->CloseWindow("TestView", false);
    EXPECT_FALSE(manager->IsOpen("TestView"));
    EXPECT_TRUE(manager->IsWindowLoaded("TestView"));
    // Input stops at once; the object goes inactive when the hide reports off.
    EXPECT_FALSE(w->GetComponent<engine::CanvasGroup>()->interactable);
    // Still active although IsOpen already says false: the manager's record changes within the
    // call, while the object has to stay active for its hide to play.
    EXPECT_TRUE(first->activeSelf());
    RunFor(0.3f);
    EXPECT_FALSE(first->activeSelf());
    // Re-opened at another layer it stays where it was created.
    manager->OpenWindow("TestView", UILayer::UI_TOP);
    EXPECT_EQ(manager->GetOpenedWindow("TestView"), first);
    EXPECT_TRUE(first->activeSelf());
    // Two opens and one close against a single Awake: per-opening work belongs in OnWindowOpen,
    // since Awake does not run again for a reused window.
    EXPECT_EQ(w->opens, 2);
    EXPECT_EQ(w->closes, 1);
    EXPECT_EQ(CountingWindow::awakes, 1);
    EXPECT_TRUE(manager->IsOpenAtLayer("TestView", UILayer::OVERLAY));
}

TEST_F(UIManagerTest, OpeningDuringTheHideTakesTheWindowBack) {
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    RunFor(0.3f);
    engine::GameObject* go = manager->GetOpenedWindow("TestView");
    manager->CloseWindow("TestView");
    // Three frames are about 0.07 s, a third of the hide, so the reopening falls in the middle of
    // it.
    Step(3);
    const float midAlpha = go->GetComponent<engine::CanvasGroup>()->alpha;
    // Proves that the hide had begun to fade the window; without this the test could pass with no
    // hide to cancel.
    EXPECT_LT(midAlpha, 1.0f);
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    // 0.5 s is longer than the rest of the hide and a full show together. If the old hide were
    // still alive, its end would have switched the object off by now.
    RunFor(0.5f);
    // The cancelled hide never reports off.
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(go->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
}

TEST_F(UIManagerTest, ForceClearDestroysAtOnceAndTheNextOpenStartsAfresh) {
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    RunFor(0.3f);
    // Held as a Ref because the object is looked at after its destruction. Right after the call it
    // can still be read and reports IsDestroyed; once a frame has run, the handle itself tests
    // false.
    engine::Ref<engine::GameObject> first = manager->GetOpenedWindow("TestView");
    manager->CloseWindow("TestView", true);
    // Off the screen and out of the maps in the same call, though the hide would still play.
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_FALSE(manager->IsWindowLoaded("TestView"));
    Step();
    EXPECT_FALSE(first);
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    EXPECT_NE(manager->GetOpenedWindow("TestView"), nullptr);
    // The static counter reaches 2 while the opens of the new instance start over at 1, which
    // together show a fresh object rather than a revived one.
    EXPECT_EQ(CountingWindow::awakes, 2);
    EXPECT_EQ(Window("TestView")->opens, 1);
}

TEST_F(UIManagerTest, OpenOnlyCountsWindowsOfEveryLayer) {
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    EXPECT_TRUE(manager->IsOpenOnly("TestView"));
    manager->OpenWindow("OtherView", UILayer::UI_TOP);
    EXPECT_FALSE(manager->IsOpenOnly("TestView"));
    EXPECT_FALSE(manager->IsOpenOnly("OtherView"));
    // An unforced close leaves OtherView loaded and no frame is stepped afterwards, yet it stops
    // counting at once: the question is about open windows, not loaded ones.
    manager->CloseWindow("OtherView");
    EXPECT_TRUE(manager->IsOpenOnly("TestView"));
}

TEST_F(UIManagerTest, LaterWindowsOfALayerDrawAbove) {
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    manager->OpenWindow("OtherView", UILayer::OVERLAY);
    // Child order under the layer canvas stands for drawing order, so index 1 is drawn over index
    // 0.
    engine::Transform* layer = canvases[UILayer::OVERLAY]->transform();
    ASSERT_EQ(layer->childCount(), 2);
    EXPECT_EQ(layer->GetChild(1)->gameObject(), manager->GetOpenedWindow("OtherView"));
    // Re-opening does not bring a window to the front.
    manager->CloseWindow("TestView");
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    EXPECT_EQ(layer->GetChild(0)->gameObject(), manager->GetOpenedWindow("TestView"));
    // The window keeps its template layout under the layer parent: it fills the screen.
    auto* rt = static_cast<engine::RectTransform*>(manager->GetOpenedWindow("TestView")->transform());
    // Anchors from 0 to 1 with a sizeDelta of 0 take the parent's size, here the 540 x 960 that
    // the fixture uses for both the screen and the reference resolution.
    EXPECT_FLOAT_EQ(rt->size().x, 540);
    EXPECT_FLOAT_EQ(rt->size().y, 960);
}

// A failed open must leave no trace in the window, layer or rig records. Otherwise a later open of
// the same id could be taken for a reopening of an object that does not exist.
TEST_F(UIManagerTest, MissingTemplateCreatesAndRecordsNothing) {
    manager->OpenWindow("Nowhere", UILayer::OVERLAY);
    EXPECT_TRUE(LoggedError("Prefab Prefabs/Windows/Nowhere not exist"));
    EXPECT_FALSE(manager->IsWindowLoaded("Nowhere"));
    EXPECT_FALSE(manager->IsOpen("Nowhere"));
    EXPECT_FALSE(manager->RecordedLayer("Nowhere"));
    EXPECT_EQ(manager->OpenSceneObject("Levels/Nowhere", UILayer::DEFAULT, true), nullptr);
    EXPECT_EQ(manager->OpenRenderTexture("NoRig"), nullptr);
    EXPECT_TRUE(manager->RenderTexturePrefabs().empty());
    // Closing what is not there is nothing either.
    manager->CloseWindow("Nowhere", true);
    // The three closing calls have no expectations of their own; the test passes if none of them
    // throws.
    manager->CloseSceneObject("Levels/Nowhere", true);
    manager->CloseRenderTexture("NoRig", true);
}

// The two getters answer differently for a window that is not open: GetOpenedWindow throws, while
// GetOpenedWindowComponent returns null. Callers that cannot be sure the window is open need the
// second one or a check with IsOpen.
TEST_F(UIManagerTest, AccessToWindowsThatAreNotOpen) {
    EXPECT_THROW(manager->GetOpenedWindow("TestView"), engine::KeyNotFoundException);
    EXPECT_EQ(manager->GetOpenedWindowComponent<CountingWindow>("TestView"), nullptr);
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    manager->CloseWindow("TestView");
    // The closed window is still loaded and playing its hide here, so the null answer follows from
    // the open state and not from the object being gone.
    EXPECT_EQ(manager->GetOpenedWindowComponent<CountingWindow>("TestView"), nullptr);
    EXPECT_THROW(manager->GetSceneObject("Player"), engine::KeyNotFoundException);
}

TEST_F(UIManagerTest, AMissingLayerParentIsAnErrorNotACrash) {
    // The fixture supplies canvases for layers 0 to 4, so 7 has no parent. The template itself
    // exists, which leaves the layer as the sole cause of the failure.
    manager->OpenWindow("TestView", 7);
    EXPECT_TRUE(LoggedError("no parent set for layer 7"));
    EXPECT_FALSE(manager->IsWindowLoaded("TestView"));
    // One camera is registered, so 0 is the only index that gives one; 3 lies past the end, and -1
    // below tries the lower bound on the canvases.
    EXPECT_EQ(manager->GetCamera(3), nullptr);
    EXPECT_EQ(manager->GetCamera(0), camera);
    EXPECT_EQ(manager->GetCanvas(-1), nullptr);
}

TEST_F(UIManagerTest, WorldObjectsAreKeptActivatedAndDestroyedOnlyWhenForced) {
    // The id may contain a slash: "Levels/Street" becomes a subfolder below Prefabs/Windows, which
    // Write creates on the way.
    WritePrefab("Prefabs/Windows/Levels/Street", R"({"name": "Street", "transform": {"position": [3, 0, 4]}})");
    // Moves the layer parent off the origin, so that its position (1, 0, 0) differs from both the
    // world origin and the template's (3, 0, 4) and the check can tell the three apart.
    canvases[UILayer::DEFAULT]->transform()->SetPosition(engine::Vector3(1, 0, 0));
    engine::GameObject* level = manager->OpenSceneObject("Levels/Street", UILayer::DEFAULT, true);
    ASSERT_NE(level, nullptr);
    // Keeping world placement puts it at the layer parent, whatever the template says.
    EXPECT_EQ(level->transform()->position(), engine::Vector3(1, 0, 0));
    EXPECT_TRUE(manager->IsSceneObjectOpen("Levels/Street"));
    manager->CloseSceneObject("Levels/Street");
    EXPECT_FALSE(manager->IsSceneObjectOpen("Levels/Street"));
    // After an unforced close the same object comes back, active again, instead of a second copy.
    EXPECT_EQ(manager->OpenSceneObject("Levels/Street", UILayer::DEFAULT, true), level);
    EXPECT_TRUE(level->activeSelf());
    manager->CloseSceneObject("Levels/Street", true);
    EXPECT_TRUE(level->IsDestroyed());
    EXPECT_THROW(manager->GetSceneObject("Levels/Street"), engine::KeyNotFoundException);
    // With local placement the template's own values stand.
    engine::GameObject* again = manager->OpenSceneObject("Levels/Street", UILayer::DEFAULT, false);
    EXPECT_EQ(again->transform()->localPosition(), engine::Vector3(3, 0, 4));
    // No frame has run since the forced close, so the old object still holds its memory and the
    // new one cannot have been given the same address.
    EXPECT_NE(again, level);
}

// Rigs are placed along x, 50 units apart, by their position in the manager's list: indices 0, 1
// and 2 give 0, 50 and 100.
TEST_F(UIManagerTest, RigsStandApartAndCloseUpAfterAForcedClose) {
    for (const char* id : {"RigA", "RigB", "RigC"})
        WritePrefab(std::string("Prefabs/WindowItems/") + id, R"({"transform": {"position": [0, 5, 0]}})");
    engine::GameObject* a = manager->OpenRenderTexture("RigA");
    engine::GameObject* b = manager->OpenRenderTexture("RigB");
    engine::GameObject* c = manager->OpenRenderTexture("RigC");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->transform()->parent()->gameObject()->GetName(), "RenderTextureGroup");
    // The template puts each rig at y = 5; the manager's slot position replaces that altogether,
    // so y is 0.
    EXPECT_EQ(a->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(b->transform()->localPosition(), engine::Vector3(50, 0, 0));
    EXPECT_EQ(c->transform()->localPosition(), engine::Vector3(100, 0, 0));
    // Rigs are recorded under the render-texture layer, which the fixture sets to 8, and not under
    // one of the five canvas layers.
    EXPECT_EQ(manager->RecordedLayer("RigB"), 8);
    manager->CloseRenderTexture("RigB", true);
    // With RigB gone, RigC moves from index 2 to index 1, so its x drops from 100 to 50 within the
    // same call.
    EXPECT_EQ(c->transform()->localPosition(), engine::Vector3(50, 0, 0));
    EXPECT_EQ(manager->RenderTexturePrefabs(), (std::vector<std::string>{"RigA", "RigC"}));
    // An unforced close only deactivates the rig and keeps its place in the list, so it returns as
    // the same object at x = 0.
    manager->CloseRenderTexture("RigA", false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(manager->OpenRenderTexture("RigA"), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->localPosition(), engine::Vector3(0, 0, 0));
    // A new rig takes the next slot.
    engine::GameObject* b2 = manager->OpenRenderTexture("RigB");
    // RigB lost its old slot with the forced close. The list is now RigA, RigC, RigB, so its index
    // is 2 and its x is 2 * 50 = 100.
    EXPECT_EQ(b2->transform()->localPosition(), engine::Vector3(100, 0, 0));
}

TEST_F(UIManagerTest, TheRigSkeletonHasACameraOnTheRigLayerAndASlot) {
    engine::GameObject* rig = manager->New();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->GetLayer(), 8);
    EXPECT_NE(rig->GetComponent<InfoBox>()->_TextInfo.find("RenderTexture"), std::string::npos);
    engine::Transform* cam = rig->transform()->Find("Camera");
    engine::Transform* slot = rig->transform()->Find("Slot");
    ASSERT_TRUE(cam && slot);
    auto* c = cam->gameObject()->GetComponent<engine::Camera>();
    // A mask with the single bit 1 << 8 = 256 lets the camera draw layer 8 and nothing else, which
    // matches the layer set on the rig.
    EXPECT_EQ(c->cullingMask, 1 << 8);
    EXPECT_EQ(c->clearFlags, engine::CameraClearFlags::Nothing);
    // The label tells whoever edits the rig to hang the 3D objects to be rendered below this node.
    // It is compared in full, so a change of wording has to be made here as well.
    EXPECT_EQ(slot->gameObject()->GetComponent<InfoBox>()->_TextInfo, "在此层级下挂载需要渲染的3D对象");
}

// Loads another scene without the additive mode and expects the manager, its open window and its
// rig to be the same as before.
TEST_F(UIManagerTest, TheManagerAndItsRigsOutliveASceneLoad) {
    Write("Scenes/Next.scene.json", R"({"name": "Next", "objects": [{"name": "Thing"}]})");
    WritePrefab("Prefabs/WindowItems/RigA", "{}");
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    engine::GameObject* rig = manager->OpenRenderTexture("RigA");
    engine::SceneManager::LoadScene("Scenes/Next.scene.json");
    Step();
    EXPECT_EQ(UIManager::Instance(), manager);
    EXPECT_TRUE(manager->IsOpen("TestView"));
    // A rig can be looked up with GetSceneObject, the call also used for world objects, so ids of
    // the two kinds should not collide.
    EXPECT_EQ(manager->GetSceneObject("RigA"), rig);
}

TEST_F(UIManagerTest, AdditiveScenesAreLoadedOnceAndForgotten) {
    Write("Scenes/Extra.scene.json", R"({"name": "Extra", "objects": [{"name": "ExtraThing"}]})");
    manager->OpenScene("Extra");
    manager->OpenScene("Extra");
    int loaded = 0;
    // The comparison yields 0 or 1, so the sum is the number of loaded scenes named "Extra"; it
    // would be 2 if the second OpenScene had loaded another copy.
    for (engine::Scene* s : engine::SceneManager::LoadedScenes()) loaded += s->name() == "Extra";
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(manager->IsSceneRecorded("Extra"));
    // Handles, not addresses: a new scene may take the freed memory of the old one.
    const int before = engine::SceneManager::GetSceneByName("Extra")->handle();
    manager->ReloadScene("Extra");
    // No frame is stepped after ReloadScene, so the new scene has to be there when the call
    // returns. The ASSERT stops the test before the next line would follow a null pointer.
    ASSERT_NE(engine::SceneManager::GetSceneByName("Extra"), nullptr);
    EXPECT_NE(engine::SceneManager::GetSceneByName("Extra")->handle(), before);
    manager->CloseScene("Extra");
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Extra"), nullptr);
    EXPECT_FALSE(manager->IsSceneRecorded("Extra"));
    // A scene already loaded by someone else is left alone and not recorded.
    engine::SceneManager::LoadScene("Scenes/Extra.scene.json", engine::LoadSceneMode::Additive);
    manager->OpenScene("Extra");
    EXPECT_FALSE(manager->IsSceneRecorded("Extra"));
    // The name becomes part of a path below Scenes, and "../" would lead out of that folder, so
    // the name is refused and logged.
    manager->OpenScene("../Extra");
    EXPECT_TRUE(LoggedError("not a plain name"));
}

TEST_F(UIManagerTest, CanvasGroupsOpenAndCloseFully) {
    // Any group will do, as the two helpers are static and touch only the group passed in. Alpha
    // and both input flags have to change together, or an invisible group could still catch
    // presses.
    auto* group = root->AddComponent<engine::CanvasGroup>();
    UIManager::CloseCanvasGroup(group);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    UIManager::OpenCanvasGroup(group);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);
}

// ---- the close button, pressed through the pointer path -------------------------------------

TEST_F(UIManagerTest, ACloseButtonPressClosesTheWindow) {
    manager->OpenWindow("TestView", UILayer::OVERLAY);
    engine::GameObject* window = manager->GetOpenedWindow("TestView");
    auto* close = window->transform()->Find("Close")->gameObject();
    // The callback does nothing but close the window, so the vibration checked below comes from
    // the press handling and not from this test.
    manager->BindBtnEvent(close->GetComponent<engine::Button>(), [this] { manager->CloseWindow("TestView"); });
    RunFor(0.3f);
    EXPECT_TRUE(engine::EventSystem::Press(close));
    EXPECT_FALSE(manager->IsOpen("TestView"));
    // One press gives exactly one pulse of 50 ms.
    EXPECT_EQ(haptics->rumbles, (std::vector<std::uint32_t>{50}));
    // While it fades it takes no more presses.
    EXPECT_FALSE(engine::EventSystem::Press(close));
    RunFor(0.3f);
    EXPECT_FALSE(window->activeSelf());
}

}  // namespace
