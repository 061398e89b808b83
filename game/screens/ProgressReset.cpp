#include "game/screens/ProgressReset.h"

#include <string>

#include "game/combat/LevelStart.h"
#include "game/core/SceneObjectManager.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/SaveBatch.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

namespace Runtime {

using Data::DBCollection::CommonDataCollection;

void ProgressReset::ClearSavedProgress() {
    // All of the reset or none of it: a kill never leaves half a save behind.
    Modules::Database::SaveBatch batch;
    Data::DBCollection::PlayerDataCollection::Instance().Remove();
    Data::DBCollection::HQUpgradeDataCollection::Instance().Remove();
    Data::DBCollection::GeneralUpgradeDataCollection::Instance().ClearAll();
    Data::DBCollection::ArmsDataCollection::Instance().ClearAll();
    Data::DBCollection::HomieArmsDataCollection::Instance().ClearAll();
    // The forced collections wrote themselves; these writes make sure of the rest.
    Data::DBCollection::PlayerDataCollection::Instance().Save();
    Data::DBCollection::HQUpgradeDataCollection::Instance().Save();
    Data::DBCollection::GeneralUpgradeDataCollection::Instance().Save();
    Data::DBCollection::ArmsDataCollection::Instance().Save();
    Data::DBCollection::HomieArmsDataCollection::Instance().Save();

    const bool music = CommonDataCollection::MusicOn();
    const bool sound = CommonDataCollection::SoundOn();
    const bool vibration = CommonDataCollection::VibrationOn();
    CommonDataCollection::Data().Remove();
    if (!music) CommonDataCollection::SetMusicOn(false);
    if (!sound) CommonDataCollection::SetSoundOn(false);
    if (!vibration) CommonDataCollection::SetVibrationOn(false);
    CommonDataCollection::Data().Save();
    batch.Commit();
}

void ProgressReset::RestartAsFirstRun() {
    UIManager* ui = UIManager::Instance();
    // Named while the saved level still says which one is open.
    const std::string level = LevelObjectName(CurrentLevelConfig());
    for (const char* id : {WindowID::HomeView, WindowID::LevelCompleteView, WindowID::UpgradeView, WindowID::HQBarView,
                           WindowID::HQArsenalView, WindowID::GMView, WindowID::OfflineView, WindowID::SettingView,
                           WindowID::LoadingView})
        ui->CloseWindow(id, true);
    ui->CloseSceneObject(level, true);
    ui->CloseSceneObject("Player", true);
    SceneObjectManager* registry = SceneObjectManager::Instance();
    registry->SetCurLevel(nullptr);
    registry->SetCurPlayerGO(nullptr);
    SoundManager::Instance()->StopEffect();
    Data::Manager::PlayerDataManager::Instance().Case().Reset();
    ClearSavedProgress();
    ui->OpenWindow(WindowID::LoadingView, UILayer::UI_TOP);
}

}  // namespace Runtime
