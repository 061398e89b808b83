/*
 * Gives UI tests a window manager that works without a display. SetUp points the engine's
 * process-wide settings at a temporary folder, creates the app and builds the UI root; TearDown
 * takes the app down first and then resets those settings. In between, a test writes templates,
 * advances time with Step or RunFor, and reads the outcome from the manager, the haptics log and
 * the captured messages. A subclass with its own SetUp has to call this one before it writes files
 * or uses the manager.
 */
#pragma once
// A headless world with a window manager over five layer canvases (540 x 960, scale 1), a
// temporary content folder for templates, a temporary save folder, a rumble device that counts
// what it is asked, and the engine log's errors and warnings captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Haptics.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "tests/support/TestSupport.h"

namespace uitest {

class CountingHaptics : public engine::HapticsDevice {
public:
    // Kept apart from the device and shared with the test, because Install takes ownership of the
    // device. The test can go on reading it after the device is gone.
    struct Log {
        bool attached = true;
        std::vector<std::uint32_t> rumbles;
        int stops = 0;
    };
    explicit CountingHaptics(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool available() override { return log_->attached; }
    // Records the duration only; the strength is ignored. With attached set to false the request
    // is refused and leaves no entry.
    bool Rumble(float, std::uint32_t ms) override {
        if (!log_->attached) return false;
        log_->rumbles.push_back(ms);
        return true;
    }
    void Stop() override { ++log_->stops; }

private:
    std::shared_ptr<Log> log_;
};

// Creates the object with a RectTransform from the start. With a null parent it is placed in the
// active scene instead, so a scene must exist by then.
inline engine::GameObject* UiObject(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::CreateDetached(name, std::make_unique<engine::RectTransform>());
    engine::GameObject::PlaceDetached(go, parent, parent ? nullptr : engine::SceneManager::GetActiveScene());
    return go;
}

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        for (const char* sub : {"Resources/Prefabs/Windows", "Resources/Prefabs/WindowItems", "Scenes", "save"})
            std::filesystem::create_directories(dir / sub);
        engine::Application::SetDataPath(dir.string());
        engine::Application::SetPersistentDataPath((dir / "save").string());
        engine::Resources::ClearCache();
        Runtime::ResourcePool::Instance().Clear();
        engine::Log::SetStderrEnabled(false);
        // The callback captures this, so TearDown must unsubscribe before the fixture goes away.
        logToken = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error) errors.push_back(m.text);
            if (m.type == engine::LogType::Warning) warnings.push_back(m.text);
        });
        haptics = std::make_shared<CountingHaptics::Log>();
        engine::Haptics::Install(std::make_unique<CountingHaptics>(haptics));
        Data::DBCollection::CommonDataCollection::SetVibrationOn(true);
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        app = std::make_unique<engine::HeadlessApp>();
        // Set before and again after the app is created, so 540 x 960 holds during its
        // construction and afterwards.
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        BuildRoot();
    }

    void TearDown() override {
        // Destroyed while the caches, haptics device and log listener still exist, so that objects
        // can use them as they go.
        app.reset();
        engine::EventSystem::Reset();
        engine::Canvas::SetScreenSizeProvider(nullptr);
        engine::Haptics::Install(nullptr);
        engine::Log::Unsubscribe(logToken);
        Runtime::ResourcePool::Instance().Clear();
        engine::Resources::ClearCache();
        engine::Application::SetDataPath("");
    }

    // The manager with its five canvases (layer 0 a world-space one at the origin) and the game
    // camera as camera 0.
    void BuildRoot() {
        root = engine::GameObject::Create("UIRoot");
        // Kept inactive until the layer number, canvases and camera are filled in, so that the
        // manager first becomes active with complete references.
        root->SetActive(false);
        manager = root->AddComponent<Runtime::UIManager>();
        manager->_RTLayer = 8;
        for (int layer = 0; layer < Runtime::UILayer::COUNT; ++layer) {
            engine::GameObject* go = UiObject("Layer" + std::to_string(layer), root);
            auto* canvas = go->AddComponent<engine::Canvas>();
            canvas->referenceResolution = engine::Vector2(540, 960);
            canvas->sortingOrder = layer * 10;
            if (layer == Runtime::UILayer::DEFAULT) canvas->renderMode = engine::RenderMode::WorldSpace;
            // Both lists are filled in layer order, so a UILayer value is a valid index into
            // either; the sorting orders 0, 10, 20, 30, 40 rise with it.
            canvases.push_back(canvas);
            manager->_CanvasRefs.push_back(canvas);
        }
        engine::GameObject* cameraGo = engine::GameObject::Create("Main Camera", root->transform());
        cameraGo->SetTag("MainCamera");
        camera = cameraGo->AddComponent<engine::Camera>();
        manager->_CameraRefs.push_back(camera);
        root->SetActive(true);
    }

    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the call returns.
        std::ofstream(dir / rel) << text;
    }
    // Takes the path as the manager uses it: "Prefabs/Windows/TestView" becomes
    // Resources/Prefabs/Windows/TestView.json under dir.
    void WritePrefab(const std::string& rel, const std::string& json) const {
        Write("Resources/" + rel + ".json", json);
    }

    void Step(int frames = 1, float dt = 1.0f / 45.0f) { app->RunFrames(frames, dt); }
    void RunFor(float seconds, float dt = 1.0f / 45.0f) { app->RunFor(seconds, dt); }

    // Matches part of a message, and only those of type Error; warnings are kept in their own
    // list.
    bool LoggedError(const std::string& fragment) const {
        for (const auto& e : errors)
            if (e.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Declared first and so destroyed last, after the other members.
    testsupport::TempFolder folder{"streetcrew-ui"};
    std::filesystem::path dir;
    std::unique_ptr<engine::HeadlessApp> app;
    engine::GameObject* root = nullptr;
    Runtime::UIManager* manager = nullptr;
    std::vector<engine::Canvas*> canvases;
    engine::Camera* camera = nullptr;
    std::shared_ptr<CountingHaptics::Log> haptics;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int logToken = 0;
};

}  // namespace uitest
