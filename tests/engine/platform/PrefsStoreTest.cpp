/*
 * Checks how the preferences store keeps its entries through reopening, batches, damage, foreign
 * files, missing permissions, a second process holding the file and sudden kills, and how the
 * default data folder is chosen. The store tests work in a fresh temporary folder and usually
 * follow one pattern: prepare a file, open a store on it in its own scope, let that scope close
 * it, then read the result through a new store or straight from the bytes. That order matters,
 * because a store still open elsewhere makes the next open fail. Some tests fork a child that
 * opens the same file and reports through a pipe, so the parent acts only once the child has
 * written. Logged errors are collected along the way, which lets a test demand one report or none.
 */
#include "engine/platform/PrefsStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/support/WithoutFileOverride.h"

namespace fs = std::filesystem;

// Gives a test its own folder, so set-aside files can be counted without leftovers from elsewhere.
// The database file does not exist until a test or a store makes it.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/streetcrew-prefs-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a pointer to a literal.
        folder = mkdtemp(pattern);
        file = folder / "prefs.sqlite";
        engine::Log::SetStderrEnabled(false);
        // The callback holds a pointer to this fixture, so it must be unsubscribed before the
        // fixture is destroyed.
        token = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error) errors.push_back(m.text);
        });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(token);
        // Deleting the tree needs access to the folders inside it, so tests that take permissions
        // away give them back before they finish.
        fs::remove_all(folder);
    }
    // Reads in binary so the comparison is exact. A file that cannot be opened gives an empty
    // string, not an error.
    static std::string ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Looks at the direct entries of the test folder and matches on the name alone, so a directory
    // that was moved aside counts as well as a file.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(e.path());
        }
        return found;
    }

    // Runs SQL on a database file outside the store, as another program would.
    static void RunSql(const fs::path& path, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        // The message is copied before sqlite3_free releases SQLite's buffer, and the database is
        // closed before the assertion, which would otherwise return early and leave it open. A
        // failure here ends this helper but not the test that called it.
        std::string message = err != nullptr ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
    static int64_t ApplicationIdOf(const fs::path& path) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        // Stays -1 when the file cannot be opened or queried, which keeps a failure apart from 0,
        // the value SQLite gives a database that was never marked.
        int64_t id = -1;
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            id = sqlite3_column_int64(statement, 0);
        }
        // Both calls also run after a failure: finalizing a null statement does nothing, and a
        // handle must be closed even when sqlite3_open reports an error.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return id;
    }

    // A second game holding the store from a child process: it writes `owner` = `value`, tells
    // the parent it holds the file, and lets go after `holdMs` (never, when negative).
    pid_t HoldFromChild(int holdMs, int32_t value) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            {
                // The inner scope runs the store's destructor before _exit, which itself skips
                // destructors. The hold therefore ends with an orderly close, not with a process
                // that just vanishes.
                engine::PrefsStore store(file);
                store.SetInt("owner", value);
                char c = 1;
                (void)!write(ready[1], &c, 1);
                if (holdMs < 0) pause();
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            }
            // _exit keeps the child from running the exit handlers and flushing the buffers it
            // inherited from the test process.
            _exit(0);
        }
        // The parent drops its copy of the write end, so if the child dies before reporting, the
        // read below returns 0 instead of blocking for good.
        close(ready[1]);
        char c;
        bool held = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        // The caller has to wait for the returned process. A value of -1 means the child never
        // confirmed that it holds the store.
        return held ? child : -1;
    }

    // The folder is removed with its contents after the test; the file path is the usual place for
    // the store under test.
    fs::path folder, file;
    std::vector<std::string> errors;
    int token = 0;
};

TEST_F(PrefsStoreTest, EntriesOfEveryKindSurviveAReopen) {
    {
        engine::PrefsStore store(folder / "sub" / "prefs.sqlite");  // the folder is made
        // The explicit length 3 keeps the zero byte and what follows it; built from the literal
        // alone the string would end after "a".
        store.SetString("s", std::string("a\0b", 3));
        // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an
        // int before the minus sign applies.
        store.SetInt("i", -2147483647 - 1);
        store.SetFloat("f", 0.1f);
        store.SetString("kind", "text");
        store.SetInt("kind", 3);  // a name holds one value of one kind
        store.SetString("gone", "x");
        store.DeleteKey("gone");
    }
    engine::PrefsStore store(folder / "sub" / "prefs.sqlite");
    EXPECT_EQ(store.GetString("s"), std::string("a\0b", 3));
    EXPECT_EQ(store.GetInt("i"), -2147483647 - 1);
    // Exact equality is intended: a float widened to a double and narrowed again comes back
    // unchanged, so any difference would be a real loss.
    EXPECT_EQ(store.GetFloat("f"), 0.1f);
    EXPECT_EQ(store.GetInt("kind"), 3);
    EXPECT_EQ(store.GetString("kind"), std::nullopt);
    EXPECT_FALSE(store.HasKey("gone"));
    // The four are s, i, f and kind: the second write to kind replaced the first, and gone was
    // deleted.
    EXPECT_EQ(store.Count(), 4u);
    store.DeleteAll();
    EXPECT_EQ(store.Count(), 0u);
}

TEST_F(PrefsStoreTest, ABatchWithoutCommitLeavesNoTrace) {
    {
        engine::PrefsStore store(file);
        store.SetInt("kept", 1);
        {
            engine::PrefsStore::Batch batch(store);
            store.SetInt("kept", 2);
            store.SetInt("new", 3);
            // Deleting everything is part of the batch too, so the earlier value of kept has to
            // come back when the batch ends without Commit.
            store.DeleteAll();
            store.SetInt("after", 4);
        }
        // The same open store must already show the old state; the reopen further down checks what
        // reached the file.
        EXPECT_EQ(store.GetInt("kept"), 1);
        EXPECT_FALSE(store.HasKey("new"));
        EXPECT_FALSE(store.HasKey("after"));
        {
            engine::PrefsStore::Batch batch(store);
            store.SetInt("a", 1);
            store.SetInt("b", 2);
            batch.Commit();
        }
    }
    engine::PrefsStore store(file);
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_FALSE(store.HasKey("new"));
}

// A batch opened inside another joins it: only the outermost decides what reaches the disk,
// and an inner one that ends without Commit takes the whole down with it.
TEST_F(PrefsStoreTest, NestedBatchesCommitOnlyAsAWhole) {
    // The flags innerCommits and outerCommits drive the case, the other two are the expected
    // result. Commit is expected to throw only when the outer batch tries to commit after an inner
    // one was abandoned; an outer batch that merely ends rolls back quietly.
    struct Case {
        const char* name;
        bool innerCommits;
        bool outerCommits;
        bool written;
        bool commitThrows;
    };
    const Case cases[] = {
        {"both commit", true, true, true, false},
        {"the outer ends without Commit", true, false, false, false},
        {"the inner ends without Commit", false, true, false, true},
        {"neither commits", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stores of the previous case are closed by now, so each case starts from a new file
        // and not from the entries of the last one.
        fs::remove(file);
        bool threw = false;
        {
            engine::PrefsStore store(file);
            store.SetInt("kept", 1);
            {
                engine::PrefsStore::Batch outer(store);
                store.SetInt("kept", 2);
                {
                    engine::PrefsStore::Batch inner(store);
                    EXPECT_TRUE(store.InBatch());
                    store.SetString("inner", "in");
                    store.DeleteKey("kept");
                    if (c.innerCommits) inner.Commit();
                }
                // Nothing is undone before the outermost ends.
                EXPECT_EQ(store.GetString("inner"), "in");
                store.SetInt("outer", 3);
                if (c.outerCommits) {
                    try {
                        outer.Commit();
                    } catch (const engine::InvalidOperationException& e) {
                        threw = true;
                        // The refusal has to name the store's file, so that a log line alone tells
                        // which store was affected.
                        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
                    }
                }
            }
            EXPECT_FALSE(store.InBatch());
            EXPECT_EQ(threw, c.commitThrows);
            // If the batch was written, the inner delete of kept holds and the value is gone. If
            // not, kept is back at 1, the value from before the outer batch, and neither new name
            // exists.
            auto expectState = [&](engine::PrefsStore& s) {
                EXPECT_EQ(s.GetString("inner"), c.written ? std::optional<std::string>("in") : std::nullopt);
                EXPECT_EQ(s.GetInt("outer"), c.written ? std::optional<int32_t>(3) : std::nullopt);
                EXPECT_EQ(s.GetInt("kept"), c.written ? std::nullopt : std::optional<int32_t>(1));
            };
            expectState(store);
            // The store takes plain writes and new batches after any ending.
            {
                engine::PrefsStore::Batch again(store);
                store.SetInt("later", 5);
                again.Commit();
            }
        }
        // Repeats the checks on a new store, so a result that lived only in the first store's
        // memory would be caught.
        engine::PrefsStore reopened(file);
        EXPECT_EQ(reopened.GetString("inner"), c.written ? std::optional<std::string>("in") : std::nullopt);
        EXPECT_EQ(reopened.GetInt("outer"), c.written ? std::optional<int32_t>(3) : std::nullopt);
        EXPECT_EQ(reopened.GetInt("kept"), c.written ? std::nullopt : std::optional<int32_t>(1));
        EXPECT_EQ(reopened.GetInt("later"), 5);
    }
}

// An exception thrown inside an inner batch undoes everything since the outermost opened,
// whether it passes through the outer batch or is caught there.
TEST_F(PrefsStoreTest, AnExceptionInsideANestedBatchUndoesTheWhole) {
    engine::PrefsStore store(file);
    store.SetString("coins", "100");
    // The throw leaves the function before any Commit, so the inner batch is destroyed uncommitted
    // while the exception unwinds.
    auto exchange = [&store] {
        engine::PrefsStore::Batch inner(store);
        store.SetString("item", "bought");
        throw std::runtime_error("the goods cannot be handed over");
    };
    {
        engine::PrefsStore::Batch outer(store);
        store.SetString("coins", "80");
        // The exception is caught while the outer batch is still open. The outer one must then
        // refuse to commit, or coins would be written as 80 without the purchase it paid for.
        EXPECT_THROW(exchange(), std::runtime_error);
        EXPECT_THROW(outer.Commit(), engine::InvalidOperationException);
    }
    EXPECT_EQ(store.GetString("coins"), "100");
    EXPECT_FALSE(store.HasKey("item"));
    // Here the exception passes through both batches, so the outer Commit is never reached and the
    // rollback comes from the destructors.
    try {
        engine::PrefsStore::Batch outer(store);
        store.SetString("coins", "80");
        exchange();
        outer.Commit();
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(store.GetString("coins"), "100");
    EXPECT_FALSE(store.HasKey("item"));
}

TEST_F(PrefsStoreTest, AFileThatIsNotAStoreIsKeptAsideAndReported) {
    // An SQLite database starts with a fixed header string; this text does not, so it cannot be
    // taken for one.
    const std::string junk = "this is a save of some other program, not a database at all....";
    { std::ofstream(file, std::ios::binary) << junk; }
    engine::PrefsStore store(file);
    EXPECT_EQ(store.Count(), 0u);
    // A write after the move shows that the replacement store is usable, not just empty.
    store.SetInt("fresh", 1);
    auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store.setAsideFile(), aside[0]);
    EXPECT_EQ(ReadBytes(aside[0]), junk);
    // Exactly one error is expected, and it must name both the original path and the place the
    // file went, so the player can find the old data.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
}

TEST_F(PrefsStoreTest, ACorruptedDatabaseIsKeptAside) {
    {
        engine::PrefsStore store(file);
        // 200 values of 100 characters are at least 20,000 bytes, enough to spread the table over
        // several 4096-byte pages.
        for (int i = 0; i < 200; ++i) store.SetString("k" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(file);
    // The loop below writes up to index 8191, so the file has to be longer than two pages.
    ASSERT_GT(bytes.size(), 8192u);
    // Scribble over the second page, where the table lives.
    for (size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }
    engine::PrefsStore store(file);
    ASSERT_EQ(SetAsideFiles().size(), 1u);
    // The copy must hold the damaged bytes exactly as they were; a repair attempt or a partial
    // copy would show here.
    EXPECT_EQ(ReadBytes(store.setAsideFile()), bytes);
    EXPECT_EQ(store.Count(), 0u);
}

TEST_F(PrefsStoreTest, AnUnreadablePathIsKeptAside) {
    // A directory stands where the file should be. It has to be moved with its contents, after
    // which a regular database file takes the path.
    fs::create_directories(file / "inside");
    engine::PrefsStore store(file);
    EXPECT_TRUE(fs::is_directory(store.setAsideFile() / "inside"));
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(PrefsStoreTest, AStoreInUseByAnotherGameIsRefusedByName) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::PrefsStore store(file);
        store.SetInt("owner", 1);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c;
    // Blocks until the child has opened the store and written to it, so the second open below is
    // sure to meet a held file.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::string message;
    try {
        engine::PrefsStore second(file);
    } catch (const engine::InvalidOperationException& e) {
        message = e.what();
    }
    // The child is ended and reaped before the checks, so no outcome leaves it running, and its
    // hold on the file is gone before the last open.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find("another running game"), std::string::npos) << message;
    // A busy file is not a damaged one: moving it aside would take the store away from the game
    // that is using it.
    EXPECT_TRUE(SetAsideFiles().empty());
    engine::PrefsStore store(file);  // free again once the other game is gone
    // The child was killed without closing its store, so this also shows that its returned write
    // survived.
    EXPECT_EQ(store.GetInt("owner"), 1);
}

// A game that is still quitting lets go of the file a moment into the next one's open.
TEST_F(PrefsStoreTest, AStoreReleasedWithinTheWaitOpensWithItsEntries) {
    // The three hold times let the release fall at different points of the waiting open, which has
    // to last beyond 550 ms for the last case.
    for (int holdMs : {350, 450, 550}) {
        SCOPED_TRACE(holdMs);
        // The hold time doubles as the stored value, so in the 450 round a leftover 350 from the
        // round before would fail the comparison.
        pid_t child = HoldFromChild(holdMs, holdMs);
        ASSERT_GT(child, 0);
        std::optional<int32_t> owner;
        EXPECT_NO_THROW({
            engine::PrefsStore store(file);
            owner = store.GetInt("owner");
        });
        waitpid(child, nullptr, 0);
        EXPECT_EQ(owner, holdMs);
        EXPECT_TRUE(SetAsideFiles().empty());
        EXPECT_TRUE(errors.empty());
    }
}

// Permissions are the player's business, not damage: the open names the file and the problem
// and the file stays where it is, byte for byte.
TEST_F(PrefsStoreTest, AStoreWithoutReadOrWritePermissionIsLeftAlone) {
    {
        engine::PrefsStore store(file);
        store.SetString("progress", "level 12");
    }
    const std::string bytes = ReadBytes(file);
    // 0444 allows reading but not writing, 0000 neither; both must give the same message.
    for (mode_t mode : {0444, 0000}) {
        SCOPED_TRACE(mode);
        fs::permissions(file, static_cast<fs::perms>(mode));
        std::string message;
        {
            // A privileged user is not held back by mode bits, so the open runs inside this scope
            // and the test is skipped where the bits still have no effect.
            WithoutFileOverride unprivileged;
            if (!unprivileged.active()) GTEST_SKIP() << "file permissions do not bind for this user";
            try {
                engine::PrefsStore store(file);
            } catch (const engine::InvalidOperationException& e) {
                message = e.what();
            }
        }
        // Access is restored first, because the byte comparison below has to read the file.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(message, "The preferences store " + file.string() +
                               " cannot be used (Permission denied: the game needs to read and write the file); "
                               "it is left as it is");
        EXPECT_TRUE(SetAsideFiles().empty());
        EXPECT_EQ(ReadBytes(file), bytes);
    }
    // The journal beside it counts as part of the store.
    fs::path journal = file;
    // SQLite keeps its write-ahead log under the database's name plus "-wal". Here the database
    // itself is accessible and just the log is not.
    journal += "-wal";
    { std::ofstream(journal, std::ios::binary); }
    fs::permissions(journal, fs::perms::none);
    std::string message;
    {
        WithoutFileOverride unprivileged;
        try {
            engine::PrefsStore store(file);
        } catch (const engine::InvalidOperationException& e) {
            message = e.what();
        }
    }
    // The log is removed before the last open, which then has to find the entries as they were.
    fs::remove(journal);
    EXPECT_NE(message.find("needs to read and write prefs.sqlite-wal beside it"), std::string::npos) << message;
    engine::PrefsStore store(file);
    EXPECT_EQ(store.GetString("progress"), "level 12");
}

TEST_F(PrefsStoreTest, AnUnusableDataFolderIsNamedInOneSentence) {
    // The first folder holds a store but cannot be entered; the second can be read and entered,
    // but no file can be created in it.
    struct Case {
        const char* what;
        mode_t mode;
        bool withStore;
    } cases[] = {{"no access at all", 0000, true}, {"read-only, no store yet", 0555, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path data = folder / c.what;
        fs::create_directories(data);
        // The temporary store is destroyed at the end of this statement, so it is closed before
        // the folder's permissions change.
        if (c.withStore) engine::PrefsStore(data / "prefs.sqlite").SetInt("kept", 1);
        fs::permissions(data, static_cast<fs::perms>(c.mode));
        std::string message;
        {
            WithoutFileOverride unprivileged;
            if (!unprivileged.active()) GTEST_SKIP() << "file permissions do not bind for this user";
            try {
                engine::PrefsStore store(data / "prefs.sqlite");
            } catch (const engine::InvalidOperationException& e) {
                message = e.what();
            }
        }
        // Without access again, neither the checks below nor the removal of the test folder could
        // get inside.
        fs::permissions(data, fs::perms::owner_all);
        EXPECT_EQ(message, "The data folder " + data.string() +
                               " cannot be used: Permission denied (the game needs to read and write it)");
        // An existing store must still hold its entry, and a refused open must not leave a new
        // file behind.
        if (c.withStore)
            EXPECT_EQ(engine::PrefsStore(data / "prefs.sqlite").GetInt("kept"), 1);
        else
            EXPECT_FALSE(fs::exists(data / "prefs.sqlite"));
    }
}

TEST_F(PrefsStoreTest, ADatabaseOfAnotherProgramIsMovedAsideWhole) {
    // The cases differ in what gives the foreign file away: no prefs table, an extra table beside
    // it, wrong columns, or the right columns under another application id. The last shows that a
    // matching table is not enough when the mark says otherwise.
    struct Case {
        const char* what;
        const char* sql;
    } cases[] = {
        {"other tables", "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 7);"},
        {"a prefs table beside others",
         "CREATE TABLE prefs(name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "CREATE TABLE extra(x);"},
        {"a prefs table of another shape", "CREATE TABLE prefs(key TEXT, data BLOB);"},
        {"another program's mark",
         "PRAGMA application_id=42;"
         "CREATE TABLE prefs(name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier set-aside files are cleared so that the count of one below belongs to this case.
        for (const auto& aside : SetAsideFiles()) fs::remove(aside);
        fs::remove(file);
        RunSql(file, c.sql);
        const std::string bytes = ReadBytes(file);
        {
            engine::PrefsStore store(file);
            EXPECT_EQ(store.Count(), 0u);
            ASSERT_EQ(SetAsideFiles().size(), 1u);
            EXPECT_EQ(ReadBytes(store.setAsideFile()), bytes);
        }
        // Read after the store has closed: the replacement at the original path has to carry the
        // store's own mark.
        EXPECT_EQ(ApplicationIdOf(file), engine::PrefsStore::ApplicationId);
    }
}

TEST_F(PrefsStoreTest, AnOlderStoreWithoutTheMarkIsAdoptedAndMarked) {
    // The table has the expected columns but no application id. The rows use kind 1 for an integer
    // and kind 0 for a string, which the typed reads below rely on.
    RunSql(file,
           "CREATE TABLE prefs(name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
           "INSERT INTO prefs VALUES('level', 1, 12), ('name', 0, 'boss');");
    ASSERT_EQ(ApplicationIdOf(file), 0);
    {
        engine::PrefsStore store(file);
        EXPECT_EQ(store.GetInt("level"), 12);
        EXPECT_EQ(store.GetString("name"), "boss");
        EXPECT_TRUE(store.setAsideFile().empty());
    }
    // Opening the store is enough to add the mark; the test itself writes nothing through it.
    EXPECT_EQ(ApplicationIdOf(file), engine::PrefsStore::ApplicationId);
    EXPECT_TRUE(SetAsideFiles().empty());
    EXPECT_TRUE(errors.empty());
}

// A writer is killed at random moments; every write it reported as returned must be there.
TEST_F(PrefsStoreTest, EveryReturnedWriteSurvivesAKill) {
    // The fixed seed repeats the same sequence of delays in each run, though where the kill lands
    // in the child's work still varies.
    std::mt19937 random(12345);
    int32_t lastSeen = -1;
    for (int round = 0; round < 8; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            engine::PrefsStore store(file);
            // Continues from the stored value, so the counter keeps growing over the rounds on the
            // same file.
            int32_t start = store.GetInt("counter").value_or(0);
            for (int32_t n = start + 1;; ++n) {
                {
                    // Counter and text are written in one batch, so a kill may lose both or keep
                    // both but must not separate them.
                    engine::PrefsStore::Batch batch(store);
                    store.SetInt("counter", n);
                    store.SetString("text", "value " + std::to_string(n));
                    batch.Commit();
                }
                // A plain write outside a batch, with names that repeat after 50 and lengths from
                // 0 to 699. For n = 750 it writes 50 characters to k0.
                store.SetString("k" + std::to_string(n % 50), std::string(static_cast<size_t>(n % 700), 'x'));
                // The number is reported after both writes have returned, so whatever the parent
                // reads is a promise the file has to keep.
                if (write(progress[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        // With the parent's write end closed, the reading loop below ends once the child is dead
        // and the pipe is empty.
        close(progress[1]);
        // Waits between 20 and 79 ms, so the kills fall at different moments of the child's work.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
        kill(child, SIGKILL);
        // Everything the child reported before it died.
        int32_t reported = -1, n;
        while (read(progress[0], &n, sizeof n) == sizeof n) reported = n;
        close(progress[0]);
        waitpid(child, nullptr, 0);

        engine::PrefsStore store(file);
        ASSERT_TRUE(store.setAsideFile().empty());
        // The counter may be one ahead of the last report: if 41 was reported and the kill came
        // after 42 was committed, 42 is correct and 43 is not.
        int32_t counter = store.GetInt("counter").value_or(0);
        EXPECT_GE(counter, reported) << "round " << round;
        EXPECT_GE(counter, lastSeen);
        // A busy machine may kill the child before its first report.
        EXPECT_LE(counter, std::max(reported, lastSeen) + 1) << "at most the write in flight is extra";
        // The text must belong to the same batch as the counter: 37 goes with "value 37". A
        // counter of 0 means no batch ever completed, so there is no text either.
        if (counter > 0)
            EXPECT_EQ(store.GetString("text"), "value " + std::to_string(counter));
        else
            EXPECT_EQ(store.GetString("text"), std::nullopt);
        lastSeen = counter;
    }
    // Guards against a test that proves nothing: over the eight rounds the children must have
    // committed at least nine batches.
    EXPECT_GT(lastSeen, 8);
}

TEST(DataPathTest, FollowsXdgThenHomeUnlessSet) {
    // The variables belong to the whole process, so their values are kept and put back for the
    // tests that follow. An unset variable is remembered as an empty string.
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    engine::DataPath::Reset();
    setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    EXPECT_EQ(engine::DataPath::Get(), fs::path("/srv/xdg/streetcrew"));
    // The XDG rules call for absolute paths, so a relative value counts as not set and the choice
    // falls back to HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(engine::DataPath::Get(), fs::path("/home/player/.local/share/streetcrew"));
    // An explicit folder wins over both variables, and the default preferences file follows it.
    engine::DataPath::Set("/data/dir");
    EXPECT_EQ(engine::DataPath::Get(), fs::path("/data/dir"));
    EXPECT_EQ(engine::PlayerPrefs::DefaultFile(), fs::path("/data/dir/prefs.sqlite"));
    engine::DataPath::Reset();
    // The checks above do not return on failure, so this restoring is reached either way.
    oldXdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}
