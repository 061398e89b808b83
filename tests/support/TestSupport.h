#pragma once
// Helpers many tests need: a captured log, a temporary folder (the only way a test makes one),
// a temporary content folder, and guards that point the content and save folders somewhere for
// one test and put them back after.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace testsupport {

// Collects log messages at or above `minimum` and keeps them off stderr while alive.
class LogCapture {
public:
    explicit LogCapture(engine::LogType minimum = engine::LogType::Error);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<engine::LogMessage>& messages() const { return messages_; }
    // Texts only, in order.
    std::vector<std::string> texts() const;
    bool Contains(const std::string& part) const;
    void Clear() { messages_.clear(); }

private:
    engine::LogType minimum_;
    std::vector<engine::LogMessage> messages_;
    int token_ = 0;
};

// A new, empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "streetcrew-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A temporary content folder for one test: <path>/assets is Application::dataPath while it
// lives, with an empty Resources/CSV ready; the data path it found comes back after and the
// folder goes. The resource cache starts and ends empty (a game test forgets its loaded tables
// too: ForgetGameContent in GameSaves.h).
class TempContent {
public:
    explicit TempContent(const std::string& prefix = "streetcrew-content");
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // The folder itself, and its Resources folder.
    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path resources() const { return folder_.path() / "assets" / "Resources"; }
    // Writes Resources/<file> (its name with the extension), making the folders it needs.
    void Write(const std::string& file, const std::string& text) const;
    // Copies the source tree's shipped Resources/<folder> in: copied, not linked, as resources
    // never resolve outside their own folder.
    void CopyShipped(const std::string& folder) const;

private:
    TempFolder folder_;
    std::string previousData_;
};

// Content (Application::dataPath) read from `folder` while alive, the default lookup after;
// the Resources cache starts and ends empty. Without a folder: the source tree's shipped assets.
class DataPathGuard {
public:
    DataPathGuard();
    explicit DataPathGuard(const std::string& folder);
    ~DataPathGuard();
    DataPathGuard(const DataPathGuard&) = delete;
    DataPathGuard& operator=(const DataPathGuard&) = delete;
};

// Points the save folder (Application::persistentDataPath) at a fresh temporary folder for a
// whole test binary: register it with ::testing::AddGlobalTestEnvironment.
class SaveFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path folder_;
};

}  // namespace testsupport
