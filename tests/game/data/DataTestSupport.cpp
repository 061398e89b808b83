/*
 * Keeps the data tests apart from each other: it gives the whole binary one temporary save folder
 * and forgets cached content whenever a temporary content folder is set up or removed.
 */
#include "DataTestSupport.h"

#include "game/data/ArmsDataCollection.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/persistence/CommonDataCollection.h"
#include "tests/support/GameSaves.h"
#include "tests/support/TestSupport.h"

namespace DataTest {
namespace {

// Registered during static initialisation, before the tests run; GoogleTest owns the environment
// and deletes it.
[[maybe_unused]] ::testing::Environment* const saveFolder =
    ::testing::AddGlobalTestEnvironment(new testsupport::SaveFolderEnvironment);

}  // namespace

TempContent::TempContent() : testsupport::TempContent("streetcrew-data") { Forget(); }

TempContent::~TempContent() { Forget(); }

void TempContent::Write(const std::string& path, const std::string& text) const {
    // The qualified name is needed: a plain Write would call this method again without end.
    testsupport::TempContent::Write(path + ".csv", text);
}

void TempContent::Forget() { testsupport::ForgetGameContent(); }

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
