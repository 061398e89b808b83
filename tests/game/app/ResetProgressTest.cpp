// Reset progress in a game that has been played: afterwards the running game is the one a
// fresh first start shows, object for object (names, layers and drawing order, counts,
// positions), with no restart between.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/UpgradeDataManager.h"
#include "game/screens/HQBarView.h"
#include "game/screens/HomeView.h"
#include "game/screens/SettingView.h"
#include "game/ui/UILayer.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Runtime::WindowID;

class ResetProgressTest : public testsupport::GameWorld {
protected:
    // What a player could tell apart: every object that is active, where it stands (to a
    // centimetre) and in which order it draws among its siblings, one line each.
    static std::vector<std::string> World() {
        std::vector<std::string> lines;
        engine::SceneManager::ForEachLoadedScene([&](engine::Scene* scene) {
            for (engine::GameObject* root : scene->GetRootGameObjects()) Add(root->transform(), "", lines);
        });
        if (engine::Scene* kept = engine::SceneManager::LoadedPersistentScene())
            for (engine::GameObject* root : kept->GetRootGameObjects()) Add(root->transform(), "", lines);
        return lines;
    }
    static void Add(engine::Transform* t, const std::string& parent, std::vector<std::string>& out) {
        engine::GameObject* go = t->gameObject();
        if (!go->activeInHierarchy() || go->IsDestroyed()) return;
        const std::string path = parent + "/" + go->GetName();
        const engine::Vector3 p = t->position();
        char at[96];
        std::snprintf(at, sizeof at, " #%d (%.2f, %.2f, %.2f)", t->GetSiblingIndex(), Round(p.x), Round(p.y),
                      Round(p.z));
        out.push_back(path + at);
        for (int i = 0; i < t->childCount(); ++i) Add(t->GetChild(i), path, out);
    }
    static double Round(float v) {
        const double r = std::round(static_cast<double>(v) * 100.0) / 100.0;
        return r == 0 ? 0.0 : r;  // no "-0.00"
    }

    // Lines of one list missing from the other, for the failure message.
    static std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
        std::map<std::string, int> count;
        for (const auto& l : a) ++count[l];
        for (const auto& l : b) --count[l];
        std::string out;
        int shown = 0;
        for (const auto& [line, n] : count)
            if (n != 0 && shown++ < 40) out += (n > 0 ? "\n  fresh only: " : "\n  reset only: ") + line;
        return out;
    }
};

TEST_F(ResetProgressTest, AfterResetTheRunningGameIsAFreshFirstStart) {
    RunPastLoading();
    RunFor(1.0f);
    const std::vector<std::string> fresh = World();

    // Play a little: coins, four more members from the bar, the bar's window and the
    // upgrades' window loaded, the leader somewhere else.
    Data::DBCollection::CommonDataCollection::SetCoins(Modules::Patterns::BigNumber(1e6));
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    Data::Manager::UpgradeDataManager::Instance().UpgradeGeneralItemLv(1003);
    Data::Manager::UpgradeDataManager::Instance().UpgradeGeneralItemLv(1003);
    ASSERT_TRUE(WalkTo(InLevel("Headquarters/BarBuilding/Area")->position()));
    RunFor(0.6f);
    auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 4; ++i) bar->OnRecruitingClick();
    ASSERT_TRUE(WalkTo({0, 0, -0.1f}));
    ASSERT_TRUE(WalkTo(InLevel("Headquarters/UpgradeBuilding/Area")->position()));
    RunFor(0.6f);
    ASSERT_TRUE(UI()->IsOpen(WindowID::UpgradeView));
    ASSERT_TRUE(WalkTo({0.3f, 0, 0.6f}));
    RunFor(0.6f);
    EXPECT_GT(ActiveMembers(), 4);

    // Settings, reset, confirmed: the game starts over in the same process.
    auto* home = UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView);
    ASSERT_NE(home, nullptr);
    UI()->OpenWindow(WindowID::SettingView, Runtime::UILayer::OVERLAY);
    RunFor(0.5f);
    auto* settings = UI()->GetOpenedWindowComponent<Runtime::SettingView>(WindowID::SettingView);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(Press(settings->_BtnReset.get()));
    ASSERT_TRUE(Press(settings->_BtnConfirmReset.get()));
    RunPastLoading();
    RunFor(1.0f);
    const std::vector<std::string> reset = World();
    EXPECT_EQ(ActiveMembers(), 2);
    EXPECT_TRUE(fresh == reset) << Difference(fresh, reset);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
