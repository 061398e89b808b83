#pragma once
// The real game, headless: the shipped content and the first scene over a fresh data folder
// per test, a captured error log, and what a player does through the engine's input path
// (keys, button presses). `Restart` ends the run without the quit path, as a kill does, and
// starts the game again on the same data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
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
#include "game/data/ArmsDataCollection.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/platform/AnalyticsSdk.h"
#include "game/platform/LocalAnalyticsSdk.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameSaves.h"
#include "tests/support/TestSupport.h"

namespace gametest {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) errors.push_back(m.text);
        });
        engine::DataPath::Set(save.path());
        Start();
    }

    void TearDown() override {
        if (HasFailure())
            for (const std::string& e : errors) ADD_FAILURE() << "logged: " << e;
        Stop();
        engine::PlayerPrefs::Close();
        engine::DataPath::Reset();
        engine::Log::Unsubscribe(logToken);
    }

    // A start of the game: the store and every saved collection read from the data folder,
    // nothing kept in memory from a run before, then the first scene.
    void Start() {
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
        testsupport::ReadGameSavesBack();
        Modules::Utilities::AnalyticsSdk::Install(std::make_unique<Modules::Utilities::LocalAnalyticsSdk>());
        engine::Resources::ClearCache();
        Data::AutoCSV::AutoCsvReaderManager::Instance().Unload();
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        app = std::make_unique<engine::HeadlessApp>();
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        engine::SceneManager::LoadScene("Scenes/Main.scene.json");
    }

    // Ends the run the way a kill does: no pause, no quit, the store let go of.
    void Stop() {
        ReleaseKeys();
        app.reset();
        engine::PlayerPrefs::Close();
    }

    void Restart() {
        Stop();
        Start();
    }

    void RunFor(float seconds) { app->RunFor(seconds, 1.0f / 45.0f); }
    void Step(int frames = 1) { app->RunFrames(frames, 1.0f / 45.0f); }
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
        for (float t = 0; t < timeout; t += 1.0f / 45.0f) {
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

    testsupport::TempFolder save{"streetcrew-game"};
    testsupport::DataPathGuard content;
    std::unique_ptr<engine::HeadlessApp> app;
    std::vector<std::string> errors;
    std::vector<bool> held;
    int logToken = 0;
};

}  // namespace gametest
