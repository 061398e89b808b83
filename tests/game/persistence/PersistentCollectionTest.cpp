// How a collection's load tells a store it cannot reach (in use, refused) from saved data it
// cannot read: only the latter is copied aside and started over; the former fails the load and
// leaves the save exactly as it was.
#include "game/persistence/PersistentCollection.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "PersistenceFixture.h"
#include "engine/core/Exceptions.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/FileSave.h"
#include "game/persistence/PersistenceManager.h"
#include "tests/support/WithoutFileOverride.h"

using namespace Modules::Database;
namespace fs = std::filesystem;

namespace {

struct Weapon {
    int32_t ItemId = 0;
    int32_t Count = 0;
    template <class V>
    void Reflect(V& v) {
        v("ItemId", ItemId);
        v("Count", Count);
    }
    bool operator==(const Weapon&) const = default;
};

// Saves on every change, as the game's weapon stock does.
template <class E>
class Weapons : public BaseDictCollection<Weapon, E> {
public:
    explicit Weapons(const std::string& name) : BaseDictCollection<Weapon, E>(name) {}

protected:
    // With each change saved at once, a collection that wrongly loaded as empty would overwrite
    // the real save at its first Set. Tests below call Set after loading to make that visible.
    bool ForceSaved() const override { return true; }
};
using PrefsWeapons = Weapons<Storage::PLAYER_PREFS>;
using FileWeapons = Weapons<Storage::FILE>;

// ItemId stands before Count here, while a collection writes Count first. A stored text still
// equal to this one has therefore not been rewritten by a collection.
constexpr const char* kSaved = R"({"10001":{"ItemId":10001,"Count":7}})";

}  // namespace

class PersistentCollectionTest : public PersistenceFixture {
protected:
    // A second game in a child process opens the store, says so, and lets go after `holdMs`
    // (never, when negative). The parent's store is closed first, as in a second process.
    pid_t HoldStoreFromChild(int holdMs) {
        engine::PlayerPrefs::Close();
        // The child sends one byte through this pipe once it has the store open, so the parent
        // does not race ahead and open it first.
        int ready[2];
        if (pipe(ready) != 0) return -1;
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            {
                // The inner block matters: _exit runs no destructors, so the store has to go out
                // of scope before it to be released in order.
                engine::PrefsStore store(engine::PlayerPrefs::DefaultFile());
                char c = 1;
                (void)!write(ready[1], &c, 1);
                // Sleeps until a signal arrives, so with a negative `holdMs` the caller must kill
                // the child and reap it.
                if (holdMs < 0) pause();
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            }
            _exit(0);
        }
        // The parent must drop its own write end. Otherwise, if the child died before writing, the
        // read below would never see the end of the pipe and would block.
        close(ready[1]);
        char c;
        bool held = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        // Gives -1 when no byte came, which covers a failed fork as well as a child that could not
        // open the store.
        return held ? child : -1;
    }

    // Looks at copies kept as entries in the prefs store; copies kept as files are found by
    // AnyFileNamed.
    bool AnyQuarantineEntry() {
        for (const auto& key : engine::PlayerPrefs::Store().Keys()) {
            if (key.find(".quarantine-") != std::string::npos) return true;
        }
        return false;
    }
    bool AnyFileNamed(const std::string& fragment) const {
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            if (e.path().filename().string().find(fragment) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(PersistentCollectionTest, AStoreReleasedWithinTheWaitLoadsTheSave) {
    for (int holdMs : {350, 450, 550}) {
        SCOPED_TRACE(holdMs);
        // Puts the save back to one weapon, since the previous round left two in the store.
        PersistenceManager::Instance().SetPrefs("Weapons", kSaved);
        pid_t child = HoldStoreFromChild(holdMs);
        ASSERT_GT(child, 0);
        {
            PrefsWeapons weapons("Weapons");  // opens the store, which the child still holds
            // Reaps the child. The load above has already returned by now, having waited for the
            // store itself.
            waitpid(child, nullptr, 0);
            EXPECT_EQ(weapons.Get("10001"), (Weapon{10001, 7}));
            EXPECT_TRUE(weapons.QuarantineEntry().empty());
            weapons.Set("10002", Weapon{10002, 1});  // a forced save keeps what was loaded
        }
        Restart();
        // Two weapons prove that the loaded one was still there when the forced save ran; an empty
        // start would have left one.
        EXPECT_EQ(PrefsWeapons("Weapons").Count(), 2);
        EXPECT_FALSE(AnyQuarantineEntry());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(PersistentCollectionTest, AStoreThatStaysInUseFailsTheLoadAndKeepsTheSave) {
    PersistenceManager::Instance().SetPrefs("Weapons", kSaved);
    pid_t child = HoldStoreFromChild(-1);
    ASSERT_GT(child, 0);
    // Stays empty if the load does not throw, and then the search for the expected words fails.
    std::string message;
    try {
        PrefsWeapons weapons("Weapons");
    } catch (const engine::InvalidOperationException& e) {
        message = e.what();
    }
    // The child never lets go by itself, so it is killed and reaped before the checks; the store
    // can then be opened again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_NE(message.find("in use by another running game"), std::string::npos) << message;
    Restart();
    EXPECT_EQ(PersistenceManager::Instance().GetPrefs("Weapons"), kSaved);
    EXPECT_FALSE(AnyQuarantineEntry());
    EXPECT_FALSE(AnyFileNamed(".damaged-"));
}

TEST_F(PersistentCollectionTest, AReadOnlyStoreFailsTheLoadAndStaysWhereItIs) {
    PersistenceManager::Instance().SetPrefs("Weapons", kSaved);
    // Closed so that the collection has to open the file anew, under the permissions set below.
    engine::PlayerPrefs::Close();
    const fs::path file = engine::PlayerPrefs::DefaultFile();
    const std::string bytes = ReadBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string message;
    {
        // A privileged user could write despite the file mode. The guard lifts that ability for
        // this block, and the test is skipped where it cannot.
        WithoutFileOverride unprivileged;
        if (!unprivileged.active()) GTEST_SKIP() << "file permissions do not bind for this user";
        try {
            PrefsWeapons weapons("Weapons");
        } catch (const engine::InvalidOperationException& e) {
            message = e.what();
        }
    }
    // Write access is needed again for the reopening below, which shows that the save still loads.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
    // Byte for byte the same: the failed load neither rewrote the file nor replaced it with a new
    // store.
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_FALSE(AnyFileNamed(".damaged-"));
    Restart();
    EXPECT_EQ(PrefsWeapons("Weapons").Get("10001").Count, 7);
}

TEST_F(PersistentCollectionTest, ATruncatedSaveFileIsKeptBeforeTheCollectionStartsEmpty) {
    const fs::path path = PersistenceManager::FilePath("Weapons");
    PersistenceManager::Instance().SetFile("Weapons", kSaved);
    const std::string whole = ReadBytes(path);
    // From nothing at all to a single missing byte. Length 0 matters because an empty file that
    // exists counts as damaged data, not as a collection never saved.
    for (size_t length : {size_t{0}, size_t{10}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        // Cut from the bytes read at the start, because each round ends with the file replaced by
        // a new save.
        const std::string truncated = whole.substr(0, length);
        WriteBytes(path, truncated);
        errors.clear();
        FileWeapons weapons("Weapons");
        EXPECT_EQ(weapons.Count(), 0);
        ASSERT_FALSE(weapons.QuarantineEntry().empty());
        EXPECT_EQ(ReadBytes(weapons.QuarantineEntry()), truncated);
        EXPECT_TRUE(Logged(weapons.QuarantineEntry()));
        weapons.Set("10002", Weapon{10002, 1});  // the forced save replaces the file, not the copy
        EXPECT_EQ(ReadBytes(weapons.QuarantineEntry()), truncated);
        // The new file holds weapon 10002 alone, since the collection started empty; the earlier
        // data lives on in the copy.
        EXPECT_EQ(PersistenceManager::Instance().GetFile("Weapons"), R"({"10002":{"Count":1,"ItemId":10002}})");
    }
}

TEST_F(PersistentCollectionTest, ASaveFileWithoutReadPermissionFailsTheLoadAndStaysPut) {
    const fs::path path = PersistenceManager::FilePath("Weapons");
    PersistenceManager::Instance().SetFile("Weapons", kSaved);
    const std::string bytes = ReadBytes(path);
    // The data itself is intact and merely out of reach, so this must fail the load and not count
    // as a damaged save.
    fs::permissions(path, fs::perms::none);
    std::string message;
    {
        WithoutFileOverride unprivileged;
        if (!unprivileged.active()) GTEST_SKIP() << "file permissions do not bind for this user";
        try {
            FileWeapons weapons("Weapons");
        } catch (const engine::InvalidOperationException& e) {
            message = e.what();
        }
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(message, "Cannot open " + path.string() + ": Permission denied");
    EXPECT_EQ(ReadBytes(path), bytes);
    // A copy here would mean that the refusal had been taken for unreadable data.
    EXPECT_FALSE(AnyFileNamed(".quarantine-"));
    // Once access is back, the same file loads with its old count of 7.
    EXPECT_EQ(FileWeapons("Weapons").Get("10001").Count, 7);
}
