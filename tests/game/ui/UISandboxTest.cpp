// The UI sandbox scene and the shipped window templates, run headless: the scene opens,
// transitions and closes a window with button presses, shows a toast and floating texts and
// plays its sounds on the mixer.
#include "game/ui/UISandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Haptics.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/ui/FloatingText.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/SoundManager.h"
#include "game/ui/Toast.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/UITestView.h"
#include "game/ui/WindowID.h"
#include "game/ui/WindowTransition.h"
#include "tests/game/ui/UiFixture.h"
#include "tests/support/TestSupport.h"

using namespace Runtime;

namespace {

// Runs on the repository's own assets instead of templates written by the test, and collects each
// warning, error and exception logged, so that a test can end by asking for an empty list. It
// builds no UI root: a test gets one by loading a scene or instantiating the UIRoot prefab.
class ShippedUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        save = folder.path();
        engine::Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
        engine::Application::SetPersistentDataPath(save.string());
        // Both caches are process-wide, so entries loaded under another test's data path could
        // otherwise be served here.
        engine::Resources::ClearCache();
        ResourcePool::Instance().Clear();
        haptics = std::make_shared<uitest::CountingHaptics::Log>();
        engine::Haptics::Install(std::make_unique<uitest::CountingHaptics>(haptics));
        Data::DBCollection::CommonDataCollection::SetVibrationOn(true);
        engine::AudioSystem::Initialize(true);
        engine::Log::SetStderrEnabled(false);
        // Subscribed before the app is created, so that messages logged during its start are
        // collected too.
        token = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception ||
                m.type == engine::LogType::Warning)
                problems.push_back(m.text);
        });
        app = std::make_unique<engine::HeadlessApp>();
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
    }
    // The app goes first, while the log listener, haptics device and caches are still in place.
    // The listener captures this fixture and has to be removed before the fixture is destroyed.
    void TearDown() override {
        app.reset();
        engine::Log::Unsubscribe(token);
        engine::Log::SetStderrEnabled(true);
        engine::EventSystem::Reset();
        engine::Canvas::SetScreenSizeProvider(nullptr);
        engine::Haptics::Install(nullptr);
        ResourcePool::Instance().Clear();
        engine::Resources::ClearCache();
        engine::Application::SetDataPath("");
    }
    void Step(int frames) { app->RunFrames(frames, 1.0f / 45.0f); }

    testsupport::TempFolder folder{"streetcrew-uisandbox"};
    std::filesystem::path save;
    std::unique_ptr<engine::HeadlessApp> app;
    std::shared_ptr<uitest::CountingHaptics::Log> haptics;
    std::vector<std::string> problems;
    int token = 0;
};

// The sandbox runs a script of button presses by itself; the test steps single frames until
// scriptStep reaches the wanted number and then inspects the state. Stopping on the very frame
// matters, since later the transitions would be over.
TEST_F(ShippedUiTest, TheSandboxOpensTransitionsAndClosesAWindowWithButtonPresses) {
    engine::SceneManager::LoadScene("Scenes/UISandbox.scene.json");
    UISandbox* sandbox = engine::Object::FindObjectOfType<UISandbox>();
    ASSERT_NE(sandbox, nullptr);
    UIManager* ui = UIManager::Instance();
    SoundManager* sound = SoundManager::Instance();
    Step(2);
    EXPECT_TRUE(sound->IsMusicPlaying(Musics::BGM_GAME));
    EXPECT_TRUE(sound->musicPlayer->isPlaying());

    while (sandbox->scriptStep < 1) Step(1);
    ASSERT_TRUE(ui->IsOpenAtLayer(UITestView::ID, UILayer::OVERLAY));
    engine::GameObject* window = ui->GetOpenedWindow(UITestView::ID);
    auto* transition = window->GetComponent<WindowTransition>();
    EXPECT_EQ(transition->state(), WindowTransition::State::TurningOn);
    EXPECT_TRUE(sound->mainEffectPlayer->isPlaying());  // the opening sound
    // 20 frames at 1/45 s are about 0.44 s, which has to outlast the window's show.
    Step(20);
    EXPECT_EQ(transition->state(), WindowTransition::State::On);

    while (sandbox->scriptStep < 3) Step(1);
    ASSERT_TRUE(ui->IsOpen(WindowID::Toast));
    Toast* toast = ui->GetOpenedWindow(WindowID::Toast)->GetComponentInChildren<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isPlaying);
    EXPECT_EQ(toast->_Content->text, "Toast number 1");
    auto* floating = window->GetComponentInChildren<FloatingText>();
    // One active text for each of the three pops the script has pressed.
    EXPECT_EQ(floating->activeCount(), 3);
    // Music, and the effects of the last presses overlapping on the auxiliary sources.
    EXPECT_GE(engine::AudioSystem::mixer().playingCount(), 2);

    while (sandbox->scriptStep < 4) Step(1);
    // Closed for the manager at once, but the object stays active until the hide has played out.
    EXPECT_FALSE(ui->IsOpen(UITestView::ID));
    EXPECT_EQ(transition->state(), WindowTransition::State::TurningOff);
    EXPECT_TRUE(window->activeSelf());
    Step(20);
    EXPECT_FALSE(window->activeSelf());

    while (!sandbox->scriptDone) Step(1);
    // The script's second open brings back the same object, so its opens counter stands at 2.
    EXPECT_EQ(ui->GetOpenedWindow(UITestView::ID), window);
    EXPECT_EQ(window->GetComponent<UITestView>()->opens, 2);
    // Open, toast, three pops, close, open: each press a short vibration.
    EXPECT_EQ(haptics->rumbles, std::vector<std::uint32_t>(7, 50));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// Lists the folders at run time, so a newly added template is covered without a change here. Each
// one is built and stepped for two frames, which gives its components a chance to log a problem.
TEST_F(ShippedUiTest, EveryShippedWindowAndItemTemplateBuilds) {
    engine::Instantiate(*engine::Resources::Load<engine::Prefab>("Prefabs/Others/UIRoot"));
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui->GetCanvas(UILayer::UI_TOP), nullptr);
    ASSERT_NE(ui->GetCamera(UILayer::DEFAULT), nullptr);
    // Inside this loop the name hides the fixture's temporary folder member.
    for (const char* folder : {"Windows", "WindowItems"}) {
        const auto dir = std::filesystem::path(STREETCREW_SOURCE_DIR) / "assets/Resources/Prefabs" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            const std::string id = entry.path().stem().string();
            SCOPED_TRACE(std::string(folder) + "/" + id);
            if (std::string(folder) == "Windows" && id == "Player") {
                // The player is a world object, opened the way the home screen opens it.
                ASSERT_NE(ui->OpenSceneObject(id, 0, true), nullptr);
                Step(2);
                // Forced, so that the templates do not pile up in the scene from one round to the
                // next.
                ui->CloseSceneObject(id, true);
            } else if (std::string(folder) == "Windows") {
                ui->OpenWindow(id, UILayer::OVERLAY);
                EXPECT_TRUE(ui->IsOpen(id));
                Step(2);
                ui->CloseWindow(id, true);
            } else {
                // Items are not opened through the manager: the prefab comes from the pool and the
                // copy stays under the overlay canvas until the app is torn down.
                auto prefab = ResourcePool::Instance().GetWindowItemItem(id);
                ASSERT_NE(prefab, nullptr);
                engine::Instantiate(*prefab, ui->GetCanvas(UILayer::OVERLAY)->transform());
                Step(2);
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
