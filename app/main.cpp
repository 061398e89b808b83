// The desktop game: a window with the first scene, or a headless run for tests and tools.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/app/HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/app/WindowedApp.h"
#include "engine/ui/Gui.h"

namespace {
constexpr const char* kFirstScene = "Scenes/Main.scene.json";
}

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    CLI::App cli{"Street Crew: lead your crew through the streets.", "streetcrew"};
    bool headless = false;
    int frames = 0;
    std::string screenshot, assets, dataDir, scene = kFirstScene;
    cli.add_flag("--headless", headless, "Run without a window on a virtual clock");
    cli.add_option("--frames", frames, "Quit after this many frames (0: run until closed; a headless run then takes one frame)")->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame (with --frames) to this file");
    cli.add_option("--assets", assets, "Folder holding Resources/ and Scenes/ (default: assets next to the executable)");
    cli.add_option("--data-dir", dataDir, "Folder for saved progress (default: $XDG_DATA_HOME/streetcrew)");
    cli.add_option("--scene", scene, "Scene file to start with, relative to the assets folder");
    bool debugGui = false;
    cli.add_flag("--debug-gui", debugGui, "Show the developer panels from the start (F1 toggles them)");
    CLI11_PARSE(cli, argc, argv);

    if (!assets.empty()) engine::Application::SetDataPath(assets);
    if (!dataDir.empty()) engine::Application::SetPersistentDataPath(dataDir);
    engine::Gui::SetVisible(debugGui);

    try {
        if (headless) {
            if (!screenshot.empty()) engine::Log::Warning("--screenshot needs a window; ignored with --headless.");
            engine::HeadlessApp app;
            engine::SceneManager::LoadScene(scene);
            int n = frames > 0 ? frames : 1;
            app.RunFrames(n);
            engine::Engine::SendApplicationQuit();
            return 0;
        }
        engine::WindowedApp app;
        engine::SceneManager::LoadScene(scene);
        return app.Run(frames, screenshot);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "start-up");
        return 1;
    }
}
