#include "CashFixture.h"

#include <unistd.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tween.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "tests/support/TestSupport.h"

namespace cashtest {
namespace {

std::filesystem::path UniqueTemp(const std::string& kind) {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("streetcrew_cash_" + kind + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
}

[[maybe_unused]] ::testing::Environment* const saveFolder =
    ::testing::AddGlobalTestEnvironment(new testsupport::SaveFolderEnvironment);

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void ResetProgress() {
    using namespace Data::DBCollection;
    GeneralUpgradeDataCollection::Instance().ClearAll();
    ArmsDataCollection::Instance().ClearAll();
    HomieArmsDataCollection::Instance().ClearAll();
    HQUpgradeDataCollection::Instance().Remove();
    CommonDataCollection::SetCoins(BigNumber::Zero);
    Data::Manager::PlayerDataManager::Instance().Case().Reset();
}

void Forget() {
    engine::Resources::ClearCache();
    Data::AutoCSV::AutoCsvReaderManager::Instance().Unload();
}

}  // namespace

void CashWorld::SetUp() {
    engine::Log::SetStderrEnabled(false);
    logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
        if (m.type == engine::LogType::Warning) warnings.push_back(m.text);
        if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) errors.push_back(m.text);
    });
    engine::Random::InitState(4242);

    contentRoot = UniqueTemp("content");
    const auto resources = contentRoot / "assets" / "Resources";
    std::filesystem::create_directories(resources / "CSV");
    const std::filesystem::path shipped = std::filesystem::path(STREETCREW_SOURCE_DIR) / "assets" / "Resources";
    // Copied, not linked: resources never resolve outside their own folder.
    for (const char* folder : {"Prefabs", "Materials", "Config", "Atlas"})
        std::filesystem::copy(shipped / folder, resources / folder, std::filesystem::copy_options::recursive);
    previousData = engine::Application::dataPath();
    engine::Application::SetDataPath((contentRoot / "assets").string());
    Forget();
    WriteTables();
    ResetProgress();

    Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
        this, [this](const Messages::CashPickUp& m, const std::string&) { pickUps.push_back(m.Amount); });
}

void CashWorld::TearDown() {
    // Errors nobody expected are part of the failure report.
    for (const std::string& e : errors) ::testing::Test::RecordProperty("logged_error", e);
    if (!errors.empty() && HasFailure()) {
        for (const std::string& e : errors) ADD_FAILURE() << "logged: " << e;
    }
    Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(this);
    engine::Log::Unsubscribe(logToken);
    ResetProgress();
    Forget();
    engine::Application::SetDataPath(previousData);
    std::error_code ec;
    std::filesystem::remove_all(contentRoot, ec);
}

void CashWorld::WriteTables() {
    const auto csv = contentRoot / "assets" / "Resources" / "CSV";
    WriteFile(csv / "general_upgrade.csv",
              "id,name,icon,bonus_type,bonus_base,bonus_multi,cost_base,cost_multi\n-\n"
              "1002,Bag,A#b,0,1,0.5,20,20\n"
              "1003,Crew,A#c,1,3,1,25,25\n"
              "1005,Attack,A#d,1,1,0.7,15,10\n"
              "1006,Health,A#e,1,10,2,20,15\n");
    WriteCharacters("101,1,10,1.1K,3\n");
    WriteFile(csv / "arms.csv",
              "id,name,icon,attack,revenue,unit_cost,unit_min,unit_max\n-\n"
              "10001,Knuckles,A#k,3,1,5,2,10\n");
    WriteFile(csv / "level.csv",
              "id,prefab,map,coins_base,weapon_id,weapon_num\n-\n"
              "1,Level_1,Level_1_graph,50,10001,2\n");
}

void CashWorld::WriteCharacters(const std::string& rows) {
    WriteFile(contentRoot / "assets" / "Resources" / "CSV" / "characters.csv",
              "id,attack,health,drop_coins_amount,drop_coins_num\n-\n" + rows);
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
    for (const BigNumber& amount : pickUps) total = total + amount;
    return total;
}

CaseBank::CaseBank() {
    Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
        this, [this](const Messages::CashPickUp& m, const std::string&) {
            // No sale has credited anything ahead: a piece leaving the case is credited whole.
            if (m.Amount.IsNegative()) credited = credited + (BigNumber::Zero - m.Amount);
            Data::Manager::PlayerDataManager::Instance().Case().AddPickUp(m.Amount);
        });
}

CaseBank::~CaseBank() { Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(this); }

}  // namespace cashtest
