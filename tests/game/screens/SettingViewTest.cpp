// The settings window in the running game: the switches act at once and outlast a restart,
// and the reset starts the game over as a first run.
#include "game/screens/SettingView.h"

#include "engine/platform/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/persistence/PersistenceManager.h"
#include "game/platform/GraphicsQuality.h"
#include "game/screens/HomeView.h"
#include "game/ui/SoundManager.h"
#include "game/ui/StateSwitchBtn.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

using Data::DBCollection::CommonDataCollection;
using Runtime::SettingView;
using Runtime::SoundManager;
using Runtime::WindowID;

namespace {

class SettingViewTest : public testsupport::GameWorld {
protected:
    // A still wall clock; each test starts its runs, past the loading window.
    SettingViewTest() : GameWorld({.clock = NOW, .startInSetUp = false, .startRunsFor = 3}) {}

    // Needs a started run with the home screen open. The result belongs to that run, so it has to
    // be fetched again after a restart.
    SettingView* OpenSettings() {
        Press(WindowID::HomeView, "BtnSetting");
        // Gives the window time to open before it is looked up.
        RunFor(0.5f);
        return UI()->GetOpenedWindowComponent<SettingView>(WindowID::SettingView);
    }
    // Asks the audio player itself, so a switch that changed only the saved setting would be
    // noticed.
    static bool MusicPlaying() { return SoundManager::Instance()->musicPlayer->isPlaying(); }
};

TEST_F(SettingViewTest, EachSwitchActsAtOnceAndOutlastsAKilledRun) {
    Start();
    // Without this, the silence expected after the switch could be there from the start.
    ASSERT_TRUE(MusicPlaying());
    SettingView* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_MusicSwitch->State(), SettingView::STATE_ON);

    Press(WindowID::SettingView, "Panel/Music/Switch");
    // No time is run between the press and this check, so the change must happen within the press.
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(view->_MusicSwitch->State(), SettingView::STATE_OFF);

    Press(WindowID::SettingView, "Panel/Sound/Switch");
    // The call is still made with sound off; it must leave the effect player idle.
    SoundManager::Instance()->PlayEffect(Runtime::Effects::CLAIM);
    EXPECT_FALSE(SoundManager::Instance()->mainEffectPlayer->isPlaying());

    Press(WindowID::SettingView, "Panel/Vibration/Switch");
    // Read after the vibration switch is pressed, so that press cannot disturb the count; only the
    // close button is measured.
    const int rumbled = *rumbles;
    Press(WindowID::SettingView, "Panel/BtnClose");
    EXPECT_EQ(*rumbles, rumbled);  // no button vibrates any more

    // Killed, not quit: the choices were written when they were made.
    Kill();
    // Kill has reloaded the collections from the store, so these are stored values and not
    // leftovers in memory.
    EXPECT_FALSE(CommonDataCollection::MusicOn());
    EXPECT_FALSE(CommonDataCollection::SoundOn());
    EXPECT_FALSE(CommonDataCollection::VibrationOn());
    Start();
    EXPECT_FALSE(MusicPlaying());
    // True while the player is silent: the track stays chosen, which gives the switch something to
    // resume later.
    EXPECT_TRUE(SoundManager::Instance()->IsMusicPlaying(Runtime::Musics::BGM_GAME));
    // The earlier view was destroyed with its run.
    view = OpenSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_MusicSwitch->State(), SettingView::STATE_OFF);
    EXPECT_EQ(view->_SoundSwitch->State(), SettingView::STATE_OFF);
    EXPECT_EQ(view->_VibrationSwitch->State(), SettingView::STATE_OFF);

    // And back: the music resumes, effects and vibration return.
    for (const char* row : {"Panel/Music/Switch", "Panel/Sound/Switch", "Panel/Vibration/Switch"})
        Press(WindowID::SettingView, row);
    EXPECT_TRUE(MusicPlaying());
    SoundManager::Instance()->PlayEffect(Runtime::Effects::CLAIM);
    EXPECT_TRUE(SoundManager::Instance()->mainEffectPlayer->isPlaying());
    // Taken after the switches are back on, so exactly one rumble, from the close button, is
    // expected.
    const int before = *rumbles;
    Press(WindowID::SettingView, "Panel/BtnClose");
    EXPECT_EQ(*rumbles, before + 1);
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The quality button names the level in use and takes the next one on each press (after the
// highest, the lowest); the pick is saved at once and wins over the renderer's default at the
// next start.
TEST_F(SettingViewTest, QualityButtonCyclesTheLevelsAndThePickOutlastsAKilledRun) {
    Start();
    engine::QualitySettings::SetQualityLevel(1);
    SettingView* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->_QualityLabel.get(), nullptr);
    EXPECT_EQ(view->_QualityLabel->text, "Medium");
    const struct {
        int level;
        const char* name;
    } presses[] = {{2, "High"}, {0, "Low"}, {1, "Medium"}, {2, "High"}};
    for (const auto& after : presses) {
        Press(WindowID::SettingView, "Panel/Quality/Pick");
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), after.level);
        EXPECT_EQ(view->_QualityLabel->text, after.name);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(Runtime::GraphicsQuality::KEY_QUALITY_LEVEL, -1), after.level);
    }
    Kill();
    engine::QualitySettings::SetQualityLevel(0);
    Start();
    // A software rasterizer would start at Low; the pick holds.
    Runtime::GraphicsQuality::ApplyAtStart("llvmpipe (LLVM 15.0.6, 256 bits)");
    view = OpenSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_QualityLabel->text, "High");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SettingViewTest, ResetAsksFirstThenClearsEverySaveAndStartsAsAFirstRun) {
    Start();
    CommonDataCollection::SetGameLv(3);
    CommonDataCollection::SetCoins(Modules::Patterns::BigNumber(5000.0));
    CommonDataCollection::SetOfflineTimestamp(NOW - 50);
    Data::Manager::UpgradeDataManager::Instance().RecruitHQMembers(3);
    Data::Manager::UpgradeDataManager::Instance().UpgradeHQBar();
    Data::Manager::UpgradeDataManager::Instance().UpgradeGeneralItemLv(1002);
    Data::Manager::ArmsDataManager::Instance().AddArms(10001, 5);
    Data::Manager::ArmsDataManager::Instance().MountArms(10001, 2);
    Data::Manager::PlayerDataManager::Instance().Case().SetAmount(Modules::Patterns::BigNumber(40.0));
    SettingView* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    Press(WindowID::SettingView, "Panel/Music/Switch");  // a setting, kept by the reset

    // Cancelled, nothing happens.
    Press(WindowID::SettingView, "Panel/BtnReset");
    ASSERT_TRUE(view->_ConfirmPanel->activeSelf());
    Press(WindowID::SettingView, "Confirm/Box/BtnCancel");
    EXPECT_FALSE(view->_ConfirmPanel->activeSelf());
    EXPECT_EQ(CommonDataCollection::GameLv(), 3);

    Press(WindowID::SettingView, "Panel/BtnReset");
    Press(WindowID::SettingView, "Confirm/Box/BtnConfirm");
    // Every collection's entry now holds an empty collection, the switch aside.
    auto& store = Modules::Database::PersistenceManager::Instance();
    for (const char* name : {"PlayerDataCollection", "HQUpgradeDataCollection", "GeneralUpgradeDataCollection",
                             "ArmsDataCollection", "HomieArmsDataCollection"})
        EXPECT_EQ(store.GetPrefs(name), std::optional<std::string>("{}")) << name;
    EXPECT_EQ(store.GetPrefs("BaseJsonCollection`1"), std::optional<std::string>(R"({"MusicOn":false})"));
    EXPECT_FALSE(UI()->IsOpen(WindowID::SettingView));
    EXPECT_TRUE(UI()->IsOpen(WindowID::LoadingView));

    // The loading window prepares a first run and builds the home screen again.
    RunFor(3);
    EXPECT_FALSE(UI()->IsOpen(WindowID::LoadingView));
    ASSERT_TRUE(UI()->IsOpen(WindowID::HomeView));
    EXPECT_FALSE(CommonDataCollection::IsNewUser());
    EXPECT_EQ(CommonDataCollection::GameLv(), 1);
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    EXPECT_EQ(CommonDataCollection::OfflineTimestamp(), 0);
    EXPECT_FALSE(CommonDataCollection::MusicOn());
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(Data::Manager::UpgradeDataManager::Instance().GetHQMemberInfo().first, 2);
    EXPECT_EQ(std::get<0>(Data::Manager::UpgradeDataManager::Instance().GetHQBarInfo()), 0);
    EXPECT_EQ(Data::Manager::UpgradeDataManager::Instance().GetUpgradeData(1002).Level, 0);
    EXPECT_EQ(Data::Manager::ArmsDataManager::Instance().GetArmsData(10001).Count, 0);
    EXPECT_TRUE(Data::Manager::PlayerDataManager::Instance().CashCaseAmount.IsZero());
    // A new level and a new leader with the two starting members.
    EXPECT_EQ(UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView)->Config().id, 1);
    auto* player = Runtime::SceneObjectManager::Instance()->CurPlayerGO();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetComponent<Runtime::BoidManager>()->BoidCount(), 2);
    EXPECT_NE(Runtime::SceneObjectManager::Instance()->CurLevel(), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // And it stays a first-run save across a restart.
    Quit();
    EXPECT_EQ(CommonDataCollection::GameLv(), 1);
    EXPECT_EQ(Data::Manager::UpgradeDataManager::Instance().GetHQMemberInfo().first, 2);
}

}  // namespace
