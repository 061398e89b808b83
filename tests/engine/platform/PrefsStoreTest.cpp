#include "engine/platform/PrefsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"

namespace fs = std::filesystem;

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/streetcrew-prefs-XXXXXX";
        folder = mkdtemp(pattern);
        file = folder / "prefs.sqlite";
        engine::Log::SetStderrEnabled(false);
        token = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error) errors.push_back(m.text);
        });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(token);
        fs::remove_all(folder);
    }
    static std::string ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(e.path());
        }
        return found;
    }

    fs::path folder, file;
    std::vector<std::string> errors;
    int token = 0;
};

TEST_F(PrefsStoreTest, EntriesOfEveryKindSurviveAReopen) {
    {
        engine::PrefsStore store(folder / "sub" / "prefs.sqlite");  // the folder is made
        store.SetString("s", std::string("a\0b", 3));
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
    EXPECT_EQ(store.GetFloat("f"), 0.1f);
    EXPECT_EQ(store.GetInt("kind"), 3);
    EXPECT_EQ(store.GetString("kind"), std::nullopt);
    EXPECT_FALSE(store.HasKey("gone"));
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
            store.DeleteAll();
            store.SetInt("after", 4);
        }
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

TEST_F(PrefsStoreTest, AFileThatIsNotAStoreIsKeptAsideAndReported) {
    const std::string junk = "this is a save of some other program, not a database at all....";
    {
        std::ofstream(file, std::ios::binary) << junk;
    }
    engine::PrefsStore store(file);
    EXPECT_EQ(store.Count(), 0u);
    store.SetInt("fresh", 1);
    auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store.setAsideFile(), aside[0]);
    EXPECT_EQ(ReadBytes(aside[0]), junk);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
}

TEST_F(PrefsStoreTest, ACorruptedDatabaseIsKeptAside) {
    {
        engine::PrefsStore store(file);
        for (int i = 0; i < 200; ++i) store.SetString("k" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 8192u);
    // Scribble over the second page, where the table lives.
    for (size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    engine::PrefsStore store(file);
    ASSERT_EQ(SetAsideFiles().size(), 1u);
    EXPECT_EQ(ReadBytes(store.setAsideFile()), bytes);
    EXPECT_EQ(store.Count(), 0u);
}

TEST_F(PrefsStoreTest, AnUnreadablePathIsKeptAside) {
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
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::string message;
    try {
        engine::PrefsStore second(file);
    } catch (const engine::InvalidOperationException& e) {
        message = e.what();
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find("another running game"), std::string::npos) << message;
    EXPECT_TRUE(SetAsideFiles().empty());
    engine::PrefsStore store(file);  // free again once the other game is gone
    EXPECT_EQ(store.GetInt("owner"), 1);
}

// A writer is killed at random moments; every write it reported as returned must be there.
TEST_F(PrefsStoreTest, EveryReturnedWriteSurvivesAKill) {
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
            int32_t start = store.GetInt("counter").value_or(0);
            for (int32_t n = start + 1;; ++n) {
                {
                    engine::PrefsStore::Batch batch(store);
                    store.SetInt("counter", n);
                    store.SetString("text", "value " + std::to_string(n));
                    batch.Commit();
                }
                store.SetString("k" + std::to_string(n % 50), std::string(static_cast<size_t>(n % 700), 'x'));
                if (write(progress[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        close(progress[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
        kill(child, SIGKILL);
        // Everything the child reported before it died.
        int32_t reported = -1, n;
        while (read(progress[0], &n, sizeof n) == sizeof n) reported = n;
        close(progress[0]);
        waitpid(child, nullptr, 0);

        engine::PrefsStore store(file);
        ASSERT_TRUE(store.setAsideFile().empty());
        int32_t counter = store.GetInt("counter").value_or(0);
        EXPECT_GE(counter, reported) << "round " << round;
        EXPECT_GE(counter, lastSeen);
        // A child killed before its first report still had the earlier rounds' writes.
        EXPECT_LE(counter, std::max(reported, lastSeen) + 1) << "at most the write in flight is extra";
        EXPECT_EQ(store.GetString("text"), "value " + std::to_string(counter));
        lastSeen = counter;
    }
    EXPECT_GT(lastSeen, 8);
}

TEST(DataPathTest, FollowsXdgThenHomeUnlessSet) {
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    engine::DataPath::Reset();
    setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    EXPECT_EQ(engine::DataPath::Get(), fs::path("/srv/xdg/streetcrew"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(engine::DataPath::Get(), fs::path("/home/player/.local/share/streetcrew"));
    engine::DataPath::Set("/data/dir");
    EXPECT_EQ(engine::DataPath::Get(), fs::path("/data/dir"));
    EXPECT_EQ(engine::PlayerPrefs::DefaultFile(), fs::path("/data/dir/prefs.sqlite"));
    engine::DataPath::Reset();
    oldXdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}
