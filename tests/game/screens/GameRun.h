#pragma once
// The whole game headless from the shipped first scene, saving into a temporary folder, with
// a fixed wall clock, a rumble device that counts, and the log's warnings and errors kept.
// Kill ends a run without the quit path; Quit goes through it. Either way Start begins a new
// run that reads the saves back from disk as a new process would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Haptics.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/platform/TimeUtils.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameSaves.h"

namespace screentest {

// The engine takes ownership of the device, so the count lives in a shared integer that the
// fixture can still read after the device is replaced.
class CountingHaptics : public engine::HapticsDevice {
public:
    explicit CountingHaptics(std::shared_ptr<int> rumbles) : rumbles_(std::move(rumbles)) {}
    bool available() override { return true; }
    bool Rumble(float, std::uint32_t) override {
        ++*rumbles_;
        return true;
    }
    void Stop() override {}

private:
    std::shared_ptr<int> rumbles_;
};

class GameRun : public ::testing::Test {
protected:
    // 2026-12-24 12:00:00 UTC.
    static constexpr int64_t NOW = 1798113600;

    void SetUp() override {
        static int counter = 0;
        // The process id and a counter keep test processes, and tests within one process, from
        // sharing a folder.
        saves = std::filesystem::temp_directory_path() /
                ("streetcrew-screens-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(saves);
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        // Must come before ReadSavesBack, which opens the default store file.
        engine::Application::SetPersistentDataPath(saves.string());
        engine::Log::SetStderrEnabled(false);
        // Errors and exceptions share one list, so checking that errors is empty covers both. The
        // callback holds this, which is why TearDown has to unsubscribe it.
        logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Warning) warnings.push_back(m.text);
            if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) errors.push_back(m.text);
        });
        SetClock(NOW);
        engine::AudioSystem::Initialize(true);
        engine::Haptics::Install(std::make_unique<CountingHaptics>(rumbles));
        ReadSavesBack();
    }

    void TearDown() override {
        app.reset();
        engine::Haptics::Install(nullptr);
        Modules::Utilities::TimeUtils::SetClock({});
        engine::PlayerPrefs::Close();
        engine::Log::Unsubscribe(logToken);
        engine::Application::SetDataPath("");
        engine::Application::SetPersistentDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }

    // Game time run through RunFor does not move this clock; a test moves it by calling SetClock
    // again.
    static void SetClock(int64_t utcSeconds) {
        Modules::Utilities::TimeUtils::SetClock([utcSeconds] {
            return Modules::Utilities::TimeUtils::Clock::time_point(std::chrono::seconds(utcSeconds));
        });
    }

    // What a new process finds: the store opened afresh and every collection loaded from it.
    static void ReadSavesBack() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
        testsupport::ReadGameSavesBack();
    }

    // A new run from the first scene, past the loading window.
    void Start(float seconds = 3) {
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        app = std::make_unique<engine::HeadlessApp>();
        engine::SceneManager::LoadScene("Scenes/Main.scene.json");
        app->RunFor(seconds);
    }
    void Kill() {
        app.reset();
        ReadSavesBack();
    }
    void Quit() {
        engine::Engine::SendApplicationQuit();
        Kill();
    }
    void RunFor(float seconds) { app->RunFor(seconds); }

    static Runtime::UIManager* UI() { return Runtime::UIManager::Instance(); }
    // Presses the object at `path` under the open window, through the pointer's path.
    static void Press(const std::string& window, const std::string& path) {
        engine::GameObject* root = UI()->GetOpenedWindow(window);
        // A failed ASSERT returns from Press only; the calling test carries on with its next line.
        ASSERT_NE(root, nullptr) << window;
        engine::Transform* target = root->transform()->Find(path);
        ASSERT_NE(target, nullptr) << window << "/" << path;
        ASSERT_TRUE(engine::EventSystem::Press(target->gameObject())) << window << "/" << path;
    }

    // Counts over the whole test, since Kill and Start do not clear the list; a repeated warning
    // in a second run would raise the number.
    int LoggedWarnings(const std::string& fragment) const {
        int n = 0;
        for (const auto& w : warnings)
            if (w.find(fragment) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path saves;
    std::unique_ptr<engine::HeadlessApp> app;
    std::shared_ptr<int> rumbles = std::make_shared<int>(0);
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    int logToken = 0;
};

}  // namespace screentest
