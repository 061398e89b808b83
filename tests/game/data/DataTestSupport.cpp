/*
 * Gives the data tests a disposable environment: a save folder for the whole binary, a content
 * folder for one test, and a way to empty the saved progress. TempContent redirects the
 * application's data path while it lives and puts the earlier path back at the end. Cached tables
 * are dropped at both switches, so no test reads another's content.
 */
#include "DataTestSupport.h"

#include <unistd.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/persistence/CommonDataCollection.h"
#include "tests/support/TestSupport.h"

namespace DataTest {
namespace {

// The process id keeps parallel test runs apart, and the counter keeps folders within one run
// apart.
std::filesystem::path UniqueTemp(const std::string& kind) {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("streetcrew_" + kind + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
}

// Registered during static initialisation, before the tests run. GoogleTest takes ownership and
// deletes the environment.
[[maybe_unused]] ::testing::Environment* const saveFolder =
    ::testing::AddGlobalTestEnvironment(new testsupport::SaveFolderEnvironment);

}  // namespace

TempContent::TempContent() : root(UniqueTemp("content")) {
    std::filesystem::create_directories(root / "assets" / "Resources" / "CSV");
    previousData = engine::Application::dataPath();
    engine::Application::SetDataPath((root / "assets").string());
    Forget();
}

TempContent::~TempContent() {
    Forget();
    engine::Application::SetDataPath(previousData);
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void TempContent::Write(const std::string& path, const std::string& text) const {
    std::ofstream out(root / "assets" / "Resources" / (path + ".csv"), std::ios::binary);
    out << text;
}

void TempContent::Forget() {
    // Both caches have to go, or tables could be rebuilt from old text.
    engine::Resources::ClearCache();
    Data::AutoCSV::AutoCsvReaderManager::Instance().Unload();
}

void ResetProgress() {
    using namespace Data::DBCollection;
    GeneralUpgradeDataCollection::Instance().ClearAll();
    ArmsDataCollection::Instance().ClearAll();
    HomieArmsDataCollection::Instance().ClearAll();
    HQUpgradeDataCollection::Instance().Remove();
    PlayerDataCollection::Instance().Remove();
    Data::DBCollection::CommonDataCollection::SetCoins(Modules::Patterns::BigNumber::Zero);
    Data::DBCollection::CommonDataCollection::SetGems(0);
    Data::DBCollection::CommonDataCollection::SetKeys(0);
}

}  // namespace DataTest
