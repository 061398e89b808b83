// Every action and event of play makes its sound, in the real game with the shipped clips, out
// of SDL's file-writing sound driver in place of a sound card.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "game/combat/AreaController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/HitParticleController.h"
#include "game/combat/HomieController.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/economy/DropMoneyReceiver.h"
#include "game/screens/HQArmItem.h"
#include "game/screens/HQArsenalView.h"
#include "game/screens/HQBarView.h"
#include "game/screens/LevelCompleteView.h"
#include "game/data/UpgradeDataManager.h"
#include "game/screens/UpgradeItem.h"
#include "game/screens/UpgradeView.h"
#include "game/ui/SoundManager.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;
using Runtime::Effects;
using Runtime::WindowID;

// Plays through a scripted run of the game and checks, event by event, that the sound manager's
// play counter for each expected effect goes up. The mixer's output goes to a raw file through
// SDL's disk driver, so the end of the test can also check that real samples came out. The driver
// is chosen by environment variables, which outlive a single test, so the fixture sets them before
// opening the device and clears them on the way out, also after a skip.
class GameSoundsTest : public testsupport::GameWorld {
protected:
    void TearDown() override {
        engine::AudioSystem::Initialize(true);  // closes the device and flushes its file
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
        GameWorld::TearDown();
    }
    // The disk device from here on; false where SDL has none.
    bool OpenDiskDevice() {
        // A file left by an earlier run would otherwise add its samples to the loudness count at
        // the end; removing a file that does not exist is no error.
        std::filesystem::remove(file);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "5", 1);
        engine::Log::SetStderrEnabled(false);
        // SDL reads the driver variables when audio starts, so they have to be set before this
        // call.
        engine::AudioSystem::Initialize(false);
        return !engine::AudioSystem::device().isNull();
    }
    static Runtime::SoundManager* Sound() { return Runtime::SoundManager::Instance(); }
    // The assertion leaves only this helper, not the event that called it, so a missing building
    // is reported and the event carries on.
    void Enter(const std::string& building) {
        engine::Transform* area = InLevel("Headquarters/" + building + "/Area");
        ASSERT_NE(area, nullptr) << building;
        PlaceLeader(area->position());
        Step(3);
    }
    // Takes the boss off the building's area, so that the next Enter is a fresh arrival.
    void Leave() {
        PlaceLeader({0, 0, 0.6f});
        Step(2);
    }
    // The stored amount is set directly, so the message is published by hand for whatever listens
    // to currency changes.
    static void SetCoins(double coins) {
        CommonDataCollection::SetCoins(BigNumber(coins));
        Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    }
    // Skips rivals already at zero hit points and gives null when none is left; the caller
    // dereferences the result, so a living rival must remain.
    static Runtime::EnemyController* FirstEnemy() {
        for (const auto& area : Level()->_AllArea)
            for (const auto& t : area->_TransEnemys)
                if (auto* e = t->gameObject()->GetComponent<Runtime::EnemyController>(); e && e->ResidualHp() > 0)
                    return e;
        return nullptr;
    }
    // The flock's list holds base pointers; the cast passes over entries that are not crew
    // members, null ones included.
    static Runtime::HomieController* FirstMember() {
        for (const auto& boid : Flock()->AllBoids())
            if (auto* m = dynamic_cast<Runtime::HomieController*>(boid.get()); m && m->ResidualHp() > 0) return m;
        return nullptr;
    }

    const std::string file = std::string(STREETCREW_BINARY_DIR) + "/game_sounds_out.raw";
};

TEST_F(GameSoundsTest, EveryListedEventPlaysItsSound) {
    RunPastLoading();
    if (!OpenDiskDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";
    struct Event {
        const char* what;
        std::vector<Effects> effects;
        std::function<void()> act;
    };
    // The order matters, because events build on the state left by earlier ones: the filled case
    // is what gets sold, the sale's coins land in the next event, and the claim needs the window
    // that the portal opened.
    const std::vector<Event> events = {
        {"a blow", {Effects::HIT},
         [&] {
             FirstMember()->GetComponentInChildren<Runtime::HitParticleController>()->InvokeParticle(0);
         }},
        {"a cash pick-up", {Effects::PICK_UP},
         [&] {
             Player()->GetComponent<Runtime::DropMoneyReceiver>()->OnItemAdded(1, BigNumber(10.0));
             RunFor(0.5f);
         }},
        {"the case filling", {Effects::CASE_FULL},
         [&] {
             // Adds a whole bag's capacity on top of the 10 from the pick-up before, so the case
             // reaches its limit whatever that capacity is.
             Player()->GetComponent<Runtime::DropMoneyReceiver>()->OnItemAdded(
                 1, Data::Manager::UpgradeDataManager::Instance().GetBagCapacity());
             RunFor(0.5f);
         }},
        {"a sale", {Effects::SELL}, [&] { Enter("SaleBuilding"); }},
        {"coins landing", {Effects::COIN}, [&] { RunFor(3); }},
        {"a press that cannot be done", {Effects::TAP, Effects::DENIED},
         [&] {
             Leave();
             Enter("BarBuilding");
             auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
             // With no coins the recruit cannot be paid for, so one press has to give both the tap
             // and the refusal.
             SetCoins(0);
             Press(bar->Row(1)->Button());
         }},
        {"a recruit", {Effects::RECRUIT},
         [&] {
             // These coins also pay for the bar's level and the weapon pack, since no later event
             // sets them again.
             SetCoins(1000);
             auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
             bar->UpdateContent();
             Press(bar->Row(1)->Button());
         }},
        {"the bar's level", {Effects::UPGRADE},
         [&] {
             auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
             Press(bar->Row(0)->Button());
             Leave();
         }},
        {"a weapon pack", {Effects::BUY},
         [&] {
             // The arsenal stays open after this event; the next one presses its swap button
             // before leaving.
             Enter("ArsenalBuilding");
             auto* arsenal = UI()->GetOpenedWindowComponent<Runtime::HQArsenalView>(WindowID::HQArsenalView);
             Press(arsenal->ArmBinder()->Views[0]->Button());
         }},
        {"arming the crew", {Effects::ARM},
         [&] {
             auto* arsenal = UI()->GetOpenedWindowComponent<Runtime::HQArsenalView>(WindowID::HQArsenalView);
             Press(arsenal->_BtnSwap.get());
             Leave();
         }},
        {"a member falling", {Effects::MEMBER_DOWN},
         [&] {
             FirstMember()->SetResidualHp(0);
             Step(2);
         }},
        {"a rival falling", {Effects::ENEMY_DOWN},
         [&] {
             FirstEnemy()->SetResidualHp(0);
             Step(2);
         }},
        {"the portal", {Effects::PORTAL, Effects::LEVEL_COMPLETE},
         [&] {
             // Marks the level clear directly, so the portal can be used while rivals are still
             // standing.
             Level()->SetIsClear(true);
             PlaceLeader(InLevel("Portal")->position());
             Step(3);
         }},
        {"the claim", {Effects::CLAIM},
         [&] {
             RunFor(1.1f);
             auto* done = UI()->GetOpenedWindowComponent<Runtime::LevelCompleteView>(WindowID::LevelCompleteView);
             Press(done->_BtnClaim.get());
             Step(2);
         }},
    };
    for (const Event& e : events) {
        // Each event starts with every source free: the device plays in real time, so on a fast
        // run the sounds of earlier events may still hold every source.
        Sound()->StopEffect();
        std::vector<int> before;
        // Counts are compared with those just before the event, because effects such as the tap
        // may have played earlier: going from 2 to 3 passes, staying at 2 fails.
        for (Effects effect : e.effects) before.push_back(Sound()->PlayedCount(effect));
        e.act();
        for (size_t i = 0; i < e.effects.size(); ++i)
            EXPECT_GT(Sound()->PlayedCount(e.effects[i]), before[i]) << e.what << ", sound " << i;
    }
    // What the device pulled from the mixer landed in the file, and it is not silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Closing the disk device flushes the file, so this has to come before it is read.
    engine::AudioSystem::Initialize(true);
    std::ifstream in(file, std::ios::binary);
    // The file has no header and is read as bare floats. Each sample beyond 0.01 either way adds
    // one, so -0.02 counts and 0.005 does not; a partial value at the end stops the loop.
    float v = 0;
    int loud = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) loud += std::abs(v) > 0.01f;
    EXPECT_GT(loud, 1000);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
