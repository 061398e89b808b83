/*
 * Times the loading window and sets up the save of a first run. Start writes the new player's data
 * before it schedules the home window, so that window opens on a save that already has a level and
 * a gang. Update runs its own clock from the frame times and closes the window when that clock
 * reaches LOADING_TIME; it does not wait for the home window.
 */
#include "game/screens/LoadingView.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/data/UpgradeDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/SaveBatch.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::LoadingView)

namespace Runtime {

using Data::DBCollection::CommonDataCollection;

void LoadingView::PrepareNewUser() {
    if (!CommonDataCollection::IsNewUser()) return;
    // One write: a kill can never leave a player who is no longer new but has no gang.
    Modules::Database::SaveBatch batch;
    CommonDataCollection::SetInstallVersion(engine::Application::version());
    CommonDataCollection::SetIsNewUser(false);
    CommonDataCollection::SetGameLv(1);
    CommonDataCollection::SetPlayerLv(1);
    Data::Manager::UpgradeDataManager::Instance().RecruitHQMembers(STARTING_MEMBERS);
    batch.Commit();
}

void LoadingView::Start() {
    PrepareNewUser();
    Invoke([this] { Preloading(); }, PRELOADING_DELAY);
}

void LoadingView::Update() {
    currentValue += engine::Time::deltaTime();
    if (currentValue < LOADING_TIME) {
        // Below LOADING_TIME the fraction stays under 1: 0.5 s of 2 s fills a quarter of the bar.
        if (ProgressBar* bar = _PB.get()) bar->SetFillAmount(currentValue / LOADING_TIME);
    } else if (!progressEnd) {
        // Set first, so later frames do not ask for the close again.
        progressEnd = true;
        OnLoadingComplete();
    }
}

void LoadingView::Preloading() { UIManager::Instance()->OpenWindow(WindowID::HomeView, UILayer::OVERLAY); }

void LoadingView::OnLoadingComplete() { UIManager::Instance()->CloseWindow(WindowID::LoadingView, true); }

}  // namespace Runtime
