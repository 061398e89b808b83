// Pictures of the game a person looks at: the loading screen, the HUD, a fight and every shop
// window, drawn by the real renderer into a window and played with the keys. Runs only when
// STREETCREW_SCREENSHOTS names a folder and a display is there, e.g. (one line)
//     STREETCREW_SCREENSHOTS=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24"
//     ./build/debug/test_game_app --gtest_filter='ScreenshotTour*'
#include <cstdlib>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "game/combat/AreaController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/HomieController.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/debug/DebugController.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/platform/DeviceFacts.h"
#include "game/platform/IphoneXScreenUtils.h"
#include "game/screens/FightHud.h"
#include "game/screens/HQBarView.h"
#include "game/screens/HomeView.h"
#include "game/screens/UpgradeItem.h"
#include "game/ui/FloatingText.h"
#include "game/ui/UILayer.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Runtime::WindowID;

class ScreenshotTour : public testsupport::GameWorld {
protected:
    void SetUp() override {
        const char* dir = std::getenv("STREETCREW_SCREENSHOTS");
        if (dir == nullptr || std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "set STREETCREW_SCREENSHOTS and run under a display";
        try {
            engine::Display::Initialize(engine::DisplayMode::Windowed, 540, 960, "Street Crew screenshots");
        } catch (const engine::InvalidOperationException& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
        folder = dir;
        std::filesystem::create_directories(folder);
        GameWorld::SetUp();
    }
    void TearDown() override {
        if (folder.empty()) return;
        GameWorld::TearDown();
        engine::Display::Shutdown();
    }
    void Shoot(const std::string& name) {
        engine::Renderer::CaptureScreenshot((folder / (name + ".png")).string());
        Step(1);
    }
    void Visit(const std::string& building) {
        ASSERT_TRUE(WalkTo({0, 0, -0.1f}, 0.05f));
        ASSERT_TRUE(WalkTo(InLevel("Headquarters/" + building + "/Area")->position(), 0.04f));
        RunFor(0.6f);
    }
    std::filesystem::path folder;
};

TEST_F(ScreenshotTour, LoadingHudFightAndShops) {
    RunFor(0.8f);
    Shoot("1_loading");
    RunFor(2.5f);
    Shoot("2_hud");
    Data::DBCollection::CommonDataCollection::SetCoins(Modules::Patterns::BigNumber(120.0));
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CashPickUp{Modules::Patterns::BigNumber(30.0)});
    RunFor(0.5f);
    Shoot("2_hud_case");
    Visit("UpgradeBuilding");
    Shoot("3_upgrade");
    Visit("BarBuilding");
    Shoot("4_bar");
    Visit("ArsenalBuilding");
    Shoot("5_arsenal");
    ASSERT_TRUE(WalkTo({0, 0, 0.2f}, 0.05f));
    ASSERT_TRUE(WalkTo(InLevel("Areas/Area1")->GetChild(0)->position() + engine::Vector3(0, 0, -0.3f), 0.05f));
    RunFor(1.2f);
    Shoot("6_fight");
    ASSERT_TRUE(Press(UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView)->_BtnGM.get()));
    RunFor(0.5f);
    Shoot("7_gm");
    UI()->CloseWindow(WindowID::GMView);
    Level()->SetIsClear(true);
    PlaceLeader(InLevel("Portal")->position());
    RunFor(1.5f);
    Shoot("8_level_complete");
}

// How play feels: cash popping and flying to the boss, the fight's numbers and bars, the marker
// and the objective, the hint for a crew that is gone, and a button saying why it cannot be used
// (docs/screenshots/feel/ holds the ones in the README).
TEST_F(ScreenshotTour, FeelOfPlay) {
    RunFor(3.3f);
    Shoot("feel_marker_objective");
    // Loot dropped round the boss's feet flies to him from all sides.
    auto* collector = Leader()->CollectingEffectController();
    collector->CollectItemAtPositionAndSetParent(6, Runtime::SceneObjectManager::Instance()->DropMoneyParent(),
                                                 LeaderPosition() + engine::Vector3(0.02f, 0, 0.04f),
                                                 Modules::Patterns::BigNumber(3.0));
    // Shot as the pieces pop on their way up.
    const auto popping = [&] {
        for (const auto& piece : collector->_itemList)
            if (piece && piece->transform()->localScale().x > piece->OriginScale().x * 1.4f) return true;
        return false;
    };
    for (int i = 0; i < 45 * 3 && !popping(); ++i) Step();
    Shoot("feel_pick_up");
    RunFor(2);
    // A fight: shot as soon as numbers rise over the blows and a rival's bar shows.
    auto* home = UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView);
    auto* fight = home->GetComponent<Runtime::FightHud>();
    ASSERT_TRUE(WalkTo(InLevel("Areas/Area1")->GetChild(0)->position() + engine::Vector3(0, 0, -0.3f), 0.05f));
    for (int i = 0; i < 45 * 8 && !(fight->ShownBars() > 0 && !fight->_RivalHits->activePool.empty()); ++i) Step();
    Step(4);
    Shoot("feel_damage_numbers");
    // The crew falls: the hint says where to go and the arrow points home.
    for (const auto& boid : Flock()->AllBoids())
        if (auto* m = dynamic_cast<Runtime::HomieController*>(boid.get())) m->SetResidualHp(0);
    RunFor(6);
    Shoot("feel_lost_crew");
    // A full crew: the recruit button says why it is grey, and a press says it in full.
    Data::DBCollection::CommonDataCollection::SetCoins(Modules::Patterns::BigNumber(500.0));
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    Visit("BarBuilding");
    auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
    for (int i = 0; i < 6 && bar->Row(1)->BtnState() == 1; ++i) {
        Press(bar->Row(1)->Button());
        Step(1);
    }
    Press(bar->Row(1)->Button());
    RunFor(0.8f);
    Shoot("feel_disabled_reason");
}

// A crew too weak for the rival ahead (made far tougher here), with the coins for a recruit: the
// hint says so and the arrow and the marker point home to the bar.
TEST_F(ScreenshotTour, AWeakCrewIsSentToRecruit) {
    RunFor(3.3f);
    Data::DBCollection::CommonDataCollection::SetCoins(Modules::Patterns::BigNumber(100.0));
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    Level()->_AllArea[0]->_TransEnemys[0]->gameObject()->GetComponent<Runtime::EnemyController>()->SetResidualHp(900);
    ASSERT_TRUE(WalkTo({0, 0, 0.6f}, 0.05f));
    RunFor(1);
    Shoot("feel_weak_crew");
}

// The boss run into the bar's side that faces the camera and into the arsenal's front beside
// its pad: the walls stop his whole body, and no roof or sign hangs over him.
TEST_F(ScreenshotTour, BossAgainstTheBuildings) {
    RunFor(3.3f);
    PlaceLeader({-0.47f, 0, -0.25f});
    Hold(engine::KeyCode::W, true);
    RunFor(1.5f);
    Shoot("feel_wall_side");
    ReleaseKeys();
    PlaceLeader({0.15f, 0, 0.19f});
    Step(3);
    Hold(engine::KeyCode::D, true);
    RunFor(2);
    Shoot("feel_wall_front");
    ReleaseKeys();
}

}  // namespace

namespace {

// The home screen, a shop, Level Complete and the settings at phone, tall-phone and desktop sizes, upright
// and on the side, and on a notched phone, into STREETCREW_SCREENSHOTS/screens/<size>_<screen>.png.
// The display must be large enough (e.g. -screen 0 2500x2500x24).
class ScreenSizesTour : public ScreenshotTour {
protected:
    // What a player sees: no developer console in the corner.
    void SetUp() override {
        Runtime::DebugController::SetDebuggingPermitted(false);
        ScreenshotTour::SetUp();
    }
    void TearDown() override {
        ScreenshotTour::TearDown();
        Runtime::DebugController::SetDebuggingPermitted(kConsolePermitted);
    }
    // Whether this build lets the console run by default.
    static inline const bool kConsolePermitted = Runtime::DebugController::debuggingPermitted();
};

TEST_F(ScreenSizesTour, HomeShopLevelCompleteAndSettingsAtEverySize) {
    struct Size {
        int width, height;
        const char* device = "";  // a device model to answer as; a notched one insets the windows
    };
    const std::filesystem::path out = folder / "screens";
    std::filesystem::create_directories(out);
    // The UI lays out against the window, not the fixture's fixed phone size.
    engine::Canvas::SetScreenSizeProvider([] {
        return engine::Vector2(static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height()));
    });
    RunFor(2.5f);
    Data::DBCollection::CommonDataCollection::SetCoins(Modules::Patterns::BigNumber(1500.0));
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    for (const Size s : {Size{360, 640}, Size{540, 960}, Size{1080, 2400}, Size{1200, 700}, Size{1920, 1080},
                         Size{1125, 2436, "iPhone10,3"}, Size{2436, 1125, "iPhone10,3"}}) {
        Modules::Utilities::DeviceFacts::SetDeviceModel(s.device);
        Modules::Utilities::IphoneXScreenUtils::InstallSafeArea();
        engine::Screen::SetResolution(s.width, s.height, false);
        RunFor(0.3f);
        ASSERT_EQ(engine::Screen::width(), s.width);
        ASSERT_EQ(engine::Screen::height(), s.height);
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height) + (*s.device ? "_notch" : "");
        const auto shoot = [&](const std::string& name) {
            engine::Renderer::CaptureScreenshot((out / (size + "_" + name + ".png")).string());
            Step(1);
        };
        shoot("home");
        UI()->OpenWindow(WindowID::UpgradeView, Runtime::UILayer::OVERLAY);
        RunFor(0.6f);
        shoot("shop");
        UI()->CloseWindow(WindowID::UpgradeView);
        UI()->OpenWindow(WindowID::LevelCompleteView, Runtime::UILayer::OVERLAY);
        RunFor(0.8f);
        shoot("level_complete");
        UI()->CloseWindow(WindowID::LevelCompleteView);
        UI()->OpenWindow(WindowID::SettingView, Runtime::UILayer::OVERLAY);
        RunFor(0.6f);
        shoot("settings");
        UI()->CloseWindow(WindowID::SettingView);
        RunFor(0.4f);
    }
    Modules::Utilities::DeviceFacts::SetDeviceModel("");
    engine::Screen::SetSafeAreaProvider(nullptr);
}

}  // namespace
