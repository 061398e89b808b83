/*
 * Builds and tears down the world that the cash tests run in, and stands in for the home screen as
 * the receiver of pick-ups. SetUp captures the log, fixes the seed, copies the shipped content,
 * writes small tables over it, clears progress and starts recording CashPickUp messages; TearDown
 * undoes this, leaving the temporary content until last. Progress, game content and the message
 * bus are shared by the whole process, so both ends reset them. CaseBank subscribes separately, so
 * without one a pick-up is recorded but moves no money.
 */
#include "CashFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "tests/support/GameSaves.h"
#include "tests/support/TestSupport.h"

namespace cashtest {
namespace {

// Registered during static initialisation, so its set-up runs before the first test. GoogleTest
// takes ownership of the pointer, which is why nothing deletes it.
[[maybe_unused]] ::testing::Environment* const saveFolder =
    ::testing::AddGlobalTestEnvironment(new testsupport::SaveFolderEnvironment);

void ResetProgress() {
    using namespace Data::DBCollection;
    GeneralUpgradeDataCollection::Instance().ClearAll();
    ArmsDataCollection::Instance().ClearAll();
    HomieArmsDataCollection::Instance().ClearAll();
    HQUpgradeDataCollection::Instance().Remove();
    CommonDataCollection::SetCoins(BigNumber::Zero);
    CommonDataCollection::SetBarAccruedMilliseconds(0);
    CommonDataCollection::SetBarPile(std::nullopt);  // saves both
    Data::Manager::PlayerDataManager::Instance().Case().Reset();
}

void Forget() { testsupport::ForgetGameContent(); }

}  // namespace

void CashWorld::SetUp() {
    engine::Log::SetStderrEnabled(false);
    // The callback captures this, so the token has to be handed back in TearDown before the
    // fixture is destroyed.
    logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
        if (m.type == engine::LogType::Warning) warnings.push_back(m.text);
        if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) errors.push_back(m.text);
    });
    engine::Random::InitState(4242);

    content = std::make_unique<testsupport::TempContent>("streetcrew-cash");
    for (const char* folder : {"Prefabs", "Materials", "Config", "Atlas"}) content->CopyShipped(folder);
    // Drops content held from an earlier test, so that lookups after this point see the new
    // folder.
    Forget();
    WriteTables();
    ResetProgress();

    Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
        this, [this](const Messages::CashPickUp& m, const std::string&) { pickUps.push_back(m.Amount); });
}

void CashWorld::TearDown() {
    // Errors nobody expected are part of the failure report.
    for (const std::string& e : errors) ::testing::Test::RecordProperty("logged_error", e);
    // A logged error does not fail a test by itself; the texts are added as failures only when
    // something else has already failed.
    if (!errors.empty() && HasFailure()) {
        for (const std::string& e : errors) ADD_FAILURE() << "logged: " << e;
    }
    Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(this);
    engine::Log::Unsubscribe(logToken);
    ResetProgress();
    Forget();
    content.reset();
}

void CashWorld::WriteTables() {
    content->Write("CSV/general_upgrade.csv",
                   "id,name,icon,bonus_type,bonus_base,bonus_multi,cost_base,cost_multi\n-\n"
                   "1002,Bag,A#b,0,1,0.5,20,20\n"
                   "1003,Crew,A#c,1,3,1,25,25\n"
                   "1005,Attack,A#d,1,1,0.7,15,10\n"
                   "1006,Health,A#e,1,10,2,20,15\n");
    // Goes through WriteCharacters, so it also forgets the loaded content.
    WriteCharacters("101,1,10,1.1K,3\n");
    content->Write("CSV/arms.csv",
                   "id,name,icon,attack,revenue,unit_cost,unit_min,unit_max\n-\n"
                   "10001,Knuckles,A#k,3,1,5,2,10\n");
    content->Write("CSV/level.csv",
                   "id,prefab,map,coins_base,weapon_id,weapon_num\n-\n"
                   "1,Level_1,Level_1_graph,50,10001,2\n");
}

void CashWorld::WriteCharacters(const std::string& rows) {
    // The rows follow the header and the dash line as they are, so each must end in its own
    // newline. Forgetting afterwards lets a test change the drops halfway through.
    content->Write("CSV/characters.csv", "id,attack,health,drop_coins_amount,drop_coins_num\n-\n" + rows);
    Forget();
}

engine::GameObject* CashWorld::Make(const std::string& name, const engine::Vector3& position,
                                    engine::Transform* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->SetPosition(position);
    return go;
}

BigNumber CashWorld::PickUpTotal() const {
    BigNumber total;
    // Amounts keep their sign: a loot piece of 110 and a sale piece of -110 cancel out.
    for (const BigNumber& amount : pickUps) total = total + amount;
    return total;
}

CaseBank::CaseBank() {
    Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
        this, [this](const Messages::CashPickUp& m, const std::string&) {
            // No sale has credited anything ahead: a piece leaving the case is credited whole.
            if (m.Amount.IsNegative()) credited = credited + (BigNumber::Zero - m.Amount);
            // Passes the signed amount on, so one call serves both loot and sale.
            Data::Manager::PlayerDataManager::Instance().Case().AddPickUp(m.Amount);
        });
}

// The address is the subscription key, so leaving the scope ends the banking for that round of a
// test.
CaseBank::~CaseBank() { Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(this); }

}  // namespace cashtest
