#include "game/screens/ProgressReset.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/combat/LevelStart.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/CameraFollow.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/PersistenceManager.h"
#include "game/persistence/SaveBatch.h"
#include "game/screens/LoadingView.h"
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
    // The next start is a first run again.
    Modules::Database::PersistenceManager::Instance().DeletePrefs(LoadingView::FIRST_RUN_MARK);
    batch.Commit();
}

void ProgressReset::RestartAsFirstRun() {
    UIManager* ui = UIManager::Instance();
    // Named while the saved level still says which one is open.
    const std::string level = LevelObjectName(CurrentLevelConfig());
    // Every window instance goes, the closed ones too: a shop loaded before would otherwise
    // stay below the new home screen and draw under its HUD.
    ui->DestroyAllWindows();
    // The camera goes back to where a first start finds it: the home screen takes its place
    // then as the offset it keeps from the new player.
    if (engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO())
        if (auto* follow = player->GetComponent<CameraFollow>(); follow && follow->CameraToFollow()) {
            follow->SetIsFollowing(false);
            follow->CameraToFollow()->transform()->SetPosition(follow->OriginPos());
        }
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
