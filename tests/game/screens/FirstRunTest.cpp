// The first-run grant goes to a store that never held progress, decided by a mark: a store whose
// common data cannot be read keeps its other progress (no grant on top of it) and the player is
// told that part of it was kept aside.
#include "game/data/UpgradeDataManager.h"
#include "game/persistence/PersistenceManager.h"
#include "game/screens/LoadingView.h"
#include "game/ui/Toast.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

using Data::DBCollection::CommonDataCollection;
using Runtime::LoadingView;
using Runtime::WindowID;

namespace {

class FirstRunTest : public testsupport::GameWorld {
protected:
    FirstRunTest() : GameWorld({.clock = NOW, .startInSetUp = false, .startRunsFor = 3}) {}
    static int Members() { return Data::Manager::UpgradeDataManager::Instance().GetHQMemberInfo().first; }
    static bool Marked() {
        return Modules::Database::PersistenceManager::Instance().GetPrefs(LoadingView::FIRST_RUN_MARK).has_value();
    }
};

TEST_F(FirstRunTest, OnlyAStoreWithoutProgressGetsTheGrant) {
    Start();
    EXPECT_EQ(Members(), LoadingView::STARTING_MEMBERS);
    EXPECT_TRUE(Marked());
    Data::Manager::UpgradeDataManager::Instance().RecruitHQMembers(2);
    CommonDataCollection::SetGameLv(3);
    Kill();

    // The common data becomes unreadable: kept aside, the other progress stays, no second grant.
    engine::PlayerPrefs::Store().SetString(
        Modules::Database::PersistenceManager::PrefsEntryName(CommonDataCollection::Data().StorageName()), "%%%");
    ReadSavesBack();
    errors.clear();
    Start();
    errors.clear();
    EXPECT_EQ(Members(), 4);
    EXPECT_TRUE(UI()->IsOpen(WindowID::Toast));
    auto* toast = UI()->GetOpenedWindow(WindowID::Toast)->GetComponentInChildren<Runtime::Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->_Content->text, LoadingView::KEPT_ASIDE_TEXT);
    Kill();

    // A save from before the mark with unreadable common data: no grant either, and it is marked.
    Modules::Database::PersistenceManager::Instance().DeletePrefs(LoadingView::FIRST_RUN_MARK);
    engine::PlayerPrefs::Store().SetString(
        Modules::Database::PersistenceManager::PrefsEntryName(CommonDataCollection::Data().StorageName()), "%%%");
    ReadSavesBack();
    errors.clear();
    Start();
    errors.clear();
    EXPECT_EQ(Members(), 4);
    EXPECT_TRUE(Marked());
}

}  // namespace
