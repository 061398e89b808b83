// The built-in player started on a save whose last session ended an hour ago: the
// earnings-while-away window opens first; the bot collects the offer and plays the level.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/platform/TimeUtils.h"
#include "tests/support/TestSupport.h"

namespace {

using Data::DBCollection::CommonDataCollection;

// The path is set first, then the prefs file opened and the collection loaded. The test calls this
// once to prepare the save and again to read what the player left.
void OpenSaves(const std::string& folder) {
    engine::Application::SetPersistentDataPath(folder);
    engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
    CommonDataCollection::Data().LoadPersistent();
}

}  // namespace

TEST(AwayOfferTest, TheBotCollectsTheOfferAndPlaysOn) {
    const testsupport::TempFolder temp("streetcrew-away");
    const std::string folder = (temp / "save").string();
    OpenSaves(folder);
    // Back-dating the stamp by 3600 s gives the player an hour's absence without waiting.
    CommonDataCollection::SetOfflineTimestamp(Modules::Utilities::TimeUtils::GetCurrentUTCSeconds() - 3600);
    // Closed before the player starts, so two processes do not hold the same save open.
    engine::PlayerPrefs::Close();

    const std::string cmd = std::string("'") + STREETCREW_APP_PATH +
                            "' --headless --autoplay --levels 1 --seed 1 --data-dir '" + folder + "' 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    while (const std::size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    // pclose waits for the player to end and returns a wait status, hence the WIFEXITED and
    // WEXITSTATUS macros.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("level 1 cleared"), std::string::npos) << output;

    // Reopened because the player wrote its progress from another process.
    OpenSaves(folder);
    EXPECT_EQ(CommonDataCollection::OfflineAwaySeconds(), 0) << "the offer was not collected";
    EXPECT_EQ(CommonDataCollection::GameLv(), 2);
    engine::PlayerPrefs::Close();
    // The data path is process-wide, so it is reset for later tests.
    engine::Application::SetPersistentDataPath("");
}
