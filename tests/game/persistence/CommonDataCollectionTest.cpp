/*
 * Checks the static accessors that keep the player's common data in one JSON collection shared by
 * the whole process. Some setters save at once, which writes the entire collection; others change
 * memory only and reach the disk with the next saving setter. The tests compare the stored text,
 * then restart and reload to see what survived. Because the backing collection outlives a test, it
 * must be reloaded after each switch of store, or values from before would still be served.
 */
#include "game/persistence/CommonDataCollection.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>

#include "PersistenceFixture.h"
#include "engine/core/Exceptions.h"
#include "game/persistence/PersistenceManager.h"

using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;

class CommonDataCollectionTest : public PersistenceFixture {
protected:
    // The fixture's own SetUp must run first, since the reload reads from the store it prepares.
    void SetUp() override {
        PersistenceFixture::SetUp();
        // The backing collection lives for the run; each test loads it from its own folder.
        CommonDataCollection::Data().LoadPersistent();
    }
    std::optional<std::string> Stored() {
        // This literal is part of the save format: a different name would leave existing saves
        // unread. The defaults test pins StorageName() to the same text.
        return Modules::Database::PersistenceManager::Instance().GetPrefs("BaseJsonCollection`1");
    }
};

TEST_F(CommonDataCollectionTest, FreshInstallDefaults) {
    EXPECT_EQ(CommonDataCollection::Data().StorageName(), "BaseJsonCollection`1");
    EXPECT_EQ(CommonDataCollection::GameLv(), 1);
    EXPECT_EQ(CommonDataCollection::GameUnlockLv(), 1);
    EXPECT_EQ(CommonDataCollection::GameChapter(), 1);
    EXPECT_EQ(CommonDataCollection::PlayerLv(), 1);
    EXPECT_EQ(CommonDataCollection::TaskLine1(), 10001);
    EXPECT_EQ(CommonDataCollection::TaskLine2(), 20001);
    EXPECT_TRUE(CommonDataCollection::MusicOn());
    EXPECT_TRUE(CommonDataCollection::SoundOn());
    EXPECT_TRUE(CommonDataCollection::VibrationOn());
    EXPECT_TRUE(CommonDataCollection::IsNewUser());
    EXPECT_FALSE(CommonDataCollection::NoAds());
    EXPECT_EQ(CommonDataCollection::OfflineTimestamp(), 0);
    EXPECT_EQ(CommonDataCollection::Gems(), 0);
    EXPECT_EQ(CommonDataCollection::SessionToken(), std::nullopt);
    EXPECT_EQ(CommonDataCollection::InstallVersion(), std::nullopt);
    // Unset strings come in two forms: nullopt for some accessors and empty text for others such
    // as GAID, so callers cannot treat them alike.
    EXPECT_EQ(CommonDataCollection::UserId(), std::nullopt);
    EXPECT_EQ(CommonDataCollection::UserRId(), std::nullopt);
    EXPECT_EQ(CommonDataCollection::GAID(), "");
    EXPECT_EQ(CommonDataCollection::NetworkCountry(), "");
    EXPECT_EQ(CommonDataCollection::Platform(), "Android");
    EXPECT_EQ(CommonDataCollection::Country(), "CN");
    // Reading the defaults above must not have created an entry.
    EXPECT_EQ(Stored(), std::nullopt);
}

TEST_F(CommonDataCollectionTest, SettersSaveAtOnceExceptTheDeferredOnes) {
    CommonDataCollection::SetMusicOn(false);
    EXPECT_FALSE(CommonDataCollection::MusicOn());
    EXPECT_EQ(Stored(), std::nullopt);

    // Saving GameLv writes the whole collection, so the MusicOn change that was waiting goes to
    // disk with it. MusicOn comes first in the text because it was set first.
    CommonDataCollection::SetGameLv(4);
    EXPECT_EQ(Stored(), R"({"MusicOn":false,"GameLv":4})");
    // 1 << 33 = 8589934592 is beyond 32 bits, so a narrowed timestamp would show in the stored
    // text.
    CommonDataCollection::SetOfflineTimestamp(int64_t{1} << 33);
    CommonDataCollection::SetInstallVersion("1.2.0");
    // Deferred, and no saving setter follows it, so the stored text below lacks it and the restart
    // drops it.
    CommonDataCollection::SetNetworkCountry("DE");
    EXPECT_EQ(Stored(), R"({"MusicOn":false,"GameLv":4,"OfflineTimestamp":8589934592,"InstallVersion":"1.2.0"})");

    Restart();
    CommonDataCollection::Data().LoadPersistent();
    EXPECT_EQ(CommonDataCollection::GameLv(), 4);
    EXPECT_EQ(CommonDataCollection::OfflineTimestamp(), int64_t{1} << 33);
    EXPECT_EQ(CommonDataCollection::InstallVersion(), "1.2.0");
    EXPECT_FALSE(CommonDataCollection::MusicOn());
    EXPECT_EQ(CommonDataCollection::NetworkCountry(), "") << "a deferred value not yet written is lost";
}

// The coin total comes back exactly as it was set; saves written with the short text form
// (which loses digits) still read.
TEST_F(CommonDataCollectionTest, CoinsAreStoredExactly) {
    // The exact form is `mantissa#exponent`, where one exponent step is a factor of 1000 and the
    // mantissa is normalised. 123456 with exponent 0 becomes 123.456#1, and 0.03125 with exponent
    // 3 becomes 31.25000#2.
    const struct {
        BigNumber value;
        std::string stored;
    } cases[] = {
        {BigNumber(123456.0, 0), R"({"Coins":"123.456#1"})"},
        {BigNumber::Parse("123.45") * BigNumber::Parse("1.0000001aa"), ""},  // more digits than the short form
        {BigNumber(0.0, 0), R"({"Coins":"0#0"})"},
        {BigNumber(-2.5, 0), R"({"Coins":"-2.5#0"})"},
        {BigNumber(0.03125, 3), R"({"Coins":"31.25000#2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.ToString());
        CommonDataCollection::SetCoins(c.value);
        // An empty `stored` means that only the round trip is checked, not the text.
        if (!c.stored.empty()) {
            EXPECT_EQ(Stored(), c.stored);
        }
        Restart();
        CommonDataCollection::Data().LoadPersistent();
        // Compares the numbers themselves, since two different values can share the same short
        // text.
        EXPECT_TRUE(CommonDataCollection::Coins() == c.value) << CommonDataCollection::Coins().Number().ToString();
    }
    // Under a decimal-comma locale the stored text is the same.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        // Formatting that followed the locale would write 31,25000#2, and such a save would not
        // read back under another locale. The block is skipped where this locale is not installed.
        CommonDataCollection::SetCoins(BigNumber(0.03125, 3));
        EXPECT_EQ(Stored(), R"({"Coins":"31.25000#2"})");
        EXPECT_TRUE(CommonDataCollection::Coins() == BigNumber(0.03125, 3));
        // The locale belongs to the whole process, so it is put back for the tests that follow.
        // The checks above are EXPECTs, so a mismatch does not jump past this line.
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST_F(CommonDataCollectionTest, AnOldSavesShortCoinTextStillReads) {
    Modules::Database::PersistenceManager::Instance().SetPrefs("BaseJsonCollection`1", R"({"Coins":"123.45aa"})");
    CommonDataCollection::Data().LoadPersistent();
    EXPECT_TRUE(CommonDataCollection::Coins() == BigNumber::Parse("123.45aa"));
    // In turn: no exponent, no mantissa, two decimal points, an exponent that is no number, and
    // scientific notation, which the stored form does not accept.
    for (const char* bad : {"12#", "#3", "1.2.3#1", "12#x", "1e5#1"}) {
        Modules::Database::PersistenceManager::Instance().SetPrefs("BaseJsonCollection`1",
                                                                   std::string(R"({"Coins":")") + bad + "\"}");
        // The load succeeds, because the text is still valid JSON with a string value. The coin
        // text is parsed when Coins() is called, and that is where it throws.
        CommonDataCollection::Data().LoadPersistent();
        EXPECT_THROW(CommonDataCollection::Coins(), engine::Exception) << bad;
    }
}

TEST_F(CommonDataCollectionTest, FreshCoinsAreZero) { EXPECT_TRUE(CommonDataCollection::Coins().IsZero()); }

// The game writes and is killed; the next start reads what the saving setters wrote.
TEST_F(CommonDataCollectionTest, ASavedGameSurvivesAKill) {
    // Closed before the fork so that the child opens the store for itself and does not inherit the
    // parent's open one.
    engine::PlayerPrefs::Close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
        CommonDataCollection::Data().LoadPersistent();
        CommonDataCollection::SetIsNewUser(false);
        CommonDataCollection::SetGameLv(7);
        CommonDataCollection::SetSoundOn(false);  // deferred: dies with the process
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to write; what
        // survives had already reached the store.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms that the child was ended by a signal and did not leave through _exit, so the reads
    // below really follow a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
    CommonDataCollection::Data().LoadPersistent();
    EXPECT_FALSE(CommonDataCollection::IsNewUser());
    EXPECT_EQ(CommonDataCollection::GameLv(), 7);
    // True is the default again: the deferred false was set after the last save.
    EXPECT_TRUE(CommonDataCollection::SoundOn());
}
