/*
 * Points the process-wide data path, preferences store, log and clock at one test, then undoes
 * them in reverse order. The clock source and the log subscription both capture the fixture, so
 * they must be gone before it is destroyed, and the store is closed before its folder is deleted.
 * Logged errors collect in `errors`, and time moves only when a test assigns `now`.
 */
#pragma once
// A fresh data folder with an open preferences store, captured error log and a virtual game
// clock for every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/persistence/CollectionClock.h"

class PersistenceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique folder name over the X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/streetcrew-persist-XXXXXX";
        folder = mkdtemp(pattern);
        engine::DataPath::Set(folder);
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
        engine::Log::SetStderrEnabled(false);
        token = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error) errors.push_back(m.text);
        });
        Modules::Database::CollectionClock::SetSource([this] { return now; });
    }

    void TearDown() override {
        Modules::Database::CollectionClock::SetSource({});
        engine::Log::Unsubscribe(token);
        engine::PlayerPrefs::Close();
        engine::DataPath::Reset();
        std::filesystem::remove_all(folder);
    }

    // Closes and reopens the store from disk, as a restart does.
    void Restart() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
    }

    static std::string ReadBytes(const std::filesystem::path& path) {
        // A file that cannot be opened reads as an empty string, the same as an empty file; check
        // existence separately where the difference matters.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    bool Logged(const std::string& fragment) const {
        for (const auto& e : errors) {
            if (e.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    std::filesystem::path folder;
    std::vector<std::string> errors;
    float now = 0;
    int token = 0;
};
