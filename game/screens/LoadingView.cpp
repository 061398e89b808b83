/*
 * Runs the loading window on a clock of its own: the bar follows elapsed frame time, not the
 * progress of any work. Start settles the first-run data before it schedules the home window, so
 * that window opens on data already prepared. Update then counts up to LOADING_TIME and closes the
 * window once.
 */
#include "game/screens/LoadingView.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/data/UpgradeDataManager.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/PersistenceManager.h"
#include "game/persistence/SaveBatch.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/Toast.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::LoadingView)

namespace Runtime {

using Data::DBCollection::CommonDataCollection;

bool LoadingView::ProgressKeptAside() {
    using namespace Data::DBCollection;
    // The common data is in the list too: a value read from a collection that was kept aside
    // proves nothing about earlier progress.
    const Modules::Database::PersistentCollection* all[] = {
        &CommonDataCollection::Data(),           &PlayerDataCollection::Instance(),
        &HQUpgradeDataCollection::Instance(),     &GeneralUpgradeDataCollection::Instance(),
        &ArmsDataCollection::Instance(),          &HomieArmsDataCollection::Instance()};
    for (const auto* c : all)
        if (!c->QuarantineEntry().empty()) return true;
    return false;
}

void LoadingView::PrepareNewUser() {
    auto& store = Modules::Database::PersistenceManager::Instance();
    try {
        if (store.GetPrefs(FIRST_RUN_MARK)) return;
    } catch (const std::exception&) {
        return;  // a mark that cannot be read is still a mark: never grant on top of progress
    }
    // Decided before the writes below, since SetIsNewUser(false) changes one of its inputs.
    const bool earlierProgress = !CommonDataCollection::IsNewUser() || ProgressKeptAside();
    // One write: a kill can never leave a player who is no longer new but has no gang.
    Modules::Database::SaveBatch batch;
    if (!earlierProgress) {
        CommonDataCollection::SetInstallVersion(engine::Application::version());
        CommonDataCollection::SetIsNewUser(false);
        CommonDataCollection::SetGameLv(1);
        CommonDataCollection::SetPlayerLv(1);
        Data::Manager::UpgradeDataManager::Instance().RecruitHQMembers(STARTING_MEMBERS);
    }
    // Written on both paths, so a store that already holds progress is examined once and later
    // starts return at the mark.
    store.SetPrefs(FIRST_RUN_MARK, "1");
    batch.Commit();
}

void LoadingView::Start() {
    PrepareNewUser();
    if (ProgressKeptAside()) {
        UIManager* ui = UIManager::Instance();
        ui->OpenWindow(WindowID::Toast, UILayer::UI_TOP);
        if (engine::GameObject* window = ui->GetOpenedWindow(WindowID::Toast))
            if (Toast* toast = window->GetComponentInChildren<Toast>()) toast->ShowToast(KEPT_ASIDE_TEXT);
    }
    Invoke([this] { Preloading(); }, PRELOADING_DELAY);
}

void LoadingView::Update() {
    currentValue += engine::Time::deltaTime();
    if (currentValue < LOADING_TIME) {
        // After 1 s the bar stands at 1 / 2 = 0.5. Without a bar the clock still runs and the
        // window still closes.
        if (ProgressBar* bar = _PB.get()) bar->SetFillAmount(currentValue / LOADING_TIME);
    } else if (!progressEnd) {
        progressEnd = true;
        OnLoadingComplete();
    }
}

void LoadingView::Preloading() { UIManager::Instance()->OpenWindow(WindowID::HomeView, UILayer::OVERLAY); }

// Passing true destroys the window. The clock and progressEnd are never set back, so another
// loading needs a new instance.
void LoadingView::OnLoadingComplete() { UIManager::Instance()->CloseWindow(WindowID::LoadingView, true); }

}  // namespace Runtime
