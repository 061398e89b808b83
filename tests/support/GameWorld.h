#pragma once
// The one whole-game test world: the real game, headless, from the shipped first scene over a
// fresh save folder per test, with a rumble device that counts, the log's warnings and errors
// kept (the errors are reported with a failure), and what a player does through the engine's
// input path (keys, button presses). Stop ends a run the way a kill does (no pause, no quit) and
// lets the store go; Kill does that and reads the saves back as a new process would, so a test
// can look at what survived; Quit goes through the quit path first. Start begins a new run on the
// same save folder.
//
// What differs between the tests that use it are the Options: the app tests start in SetUp on
// the system's clock; the screens tests keep the wall clock still and start each run
// themselves, past the loading window.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/combat/BossController.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/platform/AnalyticsSdk.h"
#include "game/platform/LocalAnalyticsSdk.h"
#include "game/platform/TimeUtils.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameSaves.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

// Counts every rumble the game asks for; always there to rumble.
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

class GameWorld : public ::testing::Test {
public:
    struct Options {
        // The wall clock stands at this UTC second until SetClock moves it; 0: the system's.
        int64_t clock = 0;
        // SetUp starts the first run; else each test calls Start.
        bool startInSetUp = true;
        // How long Start runs the new game: 0 stops at the first scene, the loading window ahead.
        float startRunsFor = 0;
    };

protected:
    // 2026-12-24 12:00:00 UTC.
    static constexpr int64_t NOW = 1798113600;
    // The game's 45 frames a second.
    static constexpr float kFrame = 1.0f / 45.0f;

    GameWorld() = default;
    explicit GameWorld(const Options& options) : options_(options) {}

    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Warning) warnings.push_back(m.text);
            if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) errors.push_back(m.text);
        });
        engine::DataPath::Set(save.path());
        if (options_.clock != 0) SetClock(options_.clock);
        engine::Haptics::Install(std::make_unique<CountingHaptics>(rumbles));
        savesReadBack = false;
        ReadSavesBack();
        if (options_.startInSetUp) Start();
    }

    void TearDown() override {
        if (HasFailure())
            for (const std::string& e : errors) ADD_FAILURE() << "logged: " << e;
        Stop();
        engine::Haptics::Install(nullptr);
        Modules::Utilities::TimeUtils::SetClock({});
        engine::DataPath::Reset();
        engine::Log::Unsubscribe(logToken);
    }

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
        savesReadBack = true;
    }

    // A start of the game: the saves read back unless they are already, nothing kept in memory
    // from a run before, then the first scene (run on for Options::startRunsFor).
    void Start() {
        if (!savesReadBack) ReadSavesBack();
        Modules::Utilities::AnalyticsSdk::Install(std::make_unique<Modules::Utilities::LocalAnalyticsSdk>());
        engine::Resources::ClearCache();
        Runtime::ResourcePool::Instance().Clear();
        Data::AutoCSV::AutoCsvReaderManager::Instance().Unload();
        engine::nav::NavWorld::Clear();
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        app = std::make_unique<engine::HeadlessApp>();
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        engine::SceneManager::LoadScene("Scenes/Main.scene.json");
        if (options_.startRunsFor > 0) RunFor(options_.startRunsFor);
    }

    // Ends the run the way a kill does: no pause, no quit, the store let go of.
    void Stop() {
        ReleaseKeys();
        app.reset();
        engine::EventSystem::Reset();
        engine::Canvas::SetScreenSizeProvider(nullptr);
        engine::PlayerPrefs::Close();
        savesReadBack = false;
    }
    void Restart() {
        Stop();
        Start();
    }
    // A kill, then the saves as the next process reads them.
    void Kill() {
        Stop();
        ReadSavesBack();
    }
    // Through the quit path, then as Kill.
    void Quit() {
        engine::Engine::SendApplicationQuit();
        Kill();
    }

    void RunFor(float seconds) { app->RunFor(seconds, kFrame); }
    void Step(int frames = 1) { app->RunFrames(frames, kFrame); }
    // Past the loading window, with the level, the player and the gang in place.
    void RunPastLoading() { RunFor(2.2f); }

    static Runtime::UIManager* UI() { return Runtime::UIManager::Instance(); }
    static engine::GameObject* Player() { return Runtime::SceneObjectManager::Instance()->CurPlayerGO(); }
    static Runtime::BossController* Leader() {
        engine::GameObject* p = Player();
        return p ? p->GetComponent<Runtime::BossController>() : nullptr;
    }
    static Runtime::BoidManager* Flock() {
        engine::GameObject* p = Player();
        return p ? p->GetComponent<Runtime::BoidManager>() : nullptr;
    }
    static Runtime::LevelController* Level() { return Runtime::SceneObjectManager::Instance()->CurLevel(); }
    static engine::Vector3 LeaderPosition() { return Player()->transform()->position(); }
    static int ActiveMembers() {
        int n = 0;
        if (Runtime::BoidManager* flock = Flock())
            for (const auto& boid : flock->AllBoids())
                if (boid && boid->gameObject()->activeInHierarchy()) ++n;
        return n;
    }

    // An object of the current level by its path under the level's root.
    static engine::Transform* InLevel(const std::string& path) {
        Runtime::LevelController* level = Level();
        return level ? level->transform()->Find(path) : nullptr;
    }

    // Puts the leader somewhere at once (the transform mode snaps him onto the ground).
    void PlaceLeader(const engine::Vector3& at) {
        Player()->transform()->SetPosition(engine::Vector3(at.x, 0, at.z));
        Step(2);
    }

    // A press on a button through the pointer path a finger takes; false when something else
    // is on top at its centre.
    static bool Press(engine::Component* button) {
        return button != nullptr && engine::EventSystem::Press(button->gameObject());
    }
    // Presses the object at `path` under the open window, through the pointer's path.
    static void Press(const std::string& window, const std::string& path) {
        engine::GameObject* root = UI()->GetOpenedWindow(window);
        ASSERT_NE(root, nullptr) << window;
        engine::Transform* target = root->transform()->Find(path);
        ASSERT_NE(target, nullptr) << window << "/" << path;
        ASSERT_TRUE(engine::EventSystem::Press(target->gameObject())) << window << "/" << path;
    }

    // Holds the keys that steer the leader towards a point on the ground: W is up the street
    // (+z), D to the right (+x).
    void SteerTowards(const engine::Vector3& target, float deadZone = 0.02f) {
        const engine::Vector3 at = LeaderPosition();
        const float dx = target.x - at.x, dz = target.z - at.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        Hold(engine::KeyCode::W, len > 0 && dz / len > 0.38f && std::fabs(dz) > deadZone);
        Hold(engine::KeyCode::S, len > 0 && dz / len < -0.38f && std::fabs(dz) > deadZone);
        Hold(engine::KeyCode::D, len > 0 && dx / len > 0.38f && std::fabs(dx) > deadZone);
        Hold(engine::KeyCode::A, len > 0 && dx / len < -0.38f && std::fabs(dx) > deadZone);
    }
    // Walks the leader to within `reach` of a point with the keys; false when he does not get
    // there in `timeout` seconds.
    bool WalkTo(const engine::Vector3& target, float reach = 0.04f, float timeout = 40) {
        for (float t = 0; t < timeout; t += kFrame) {
            const engine::Vector3 at = LeaderPosition();
            const float dx = target.x - at.x, dz = target.z - at.z;
            if (std::sqrt(dx * dx + dz * dz) <= reach) {
                ReleaseKeys();
                return true;
            }
            SteerTowards(target, reach * 0.5f);
            Step();
        }
        ReleaseKeys();
        return false;
    }
    void Hold(engine::KeyCode key, bool down) {
        const auto k = static_cast<std::size_t>(key);
        if (held.size() <= k) held.resize(k + 1, false);
        if (held[k] == down) return;
        held[k] = down;
        engine::Input::InjectKey(key, down);
    }
    void ReleaseKeys() {
        for (std::size_t k = 0; k < held.size(); ++k)
            if (held[k]) engine::Input::InjectKey(static_cast<engine::KeyCode>(k), false);
        held.assign(held.size(), false);
    }

    // The analytics lines written so far.
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> lines;
        std::ifstream in(save / Modules::Utilities::LocalAnalyticsSdk::FILE_NAME);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static std::string TextOf(engine::Component* c) {
        auto* t = c ? c->gameObject()->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }

    int LoggedWarnings(const std::string& fragment) const {
        int n = 0;
        for (const auto& w : warnings)
            if (w.find(fragment) != std::string::npos) ++n;
        return n;
    }

    TempFolder save{"streetcrew-game"};
    DataPathGuard content;
    std::unique_ptr<engine::HeadlessApp> app;
    std::shared_ptr<int> rumbles = std::make_shared<int>(0);
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<bool> held;
    int logToken = 0;

private:
    Options options_;
    // The saves were read back since the last run ended (one test runs at a time).
    static inline bool savesReadBack = false;
};

}  // namespace testsupport
