// The desktop game: a window with the first scene, or a headless run for tests and tools.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "engine/app/HeadlessApp.h"
#include "engine/app/WindowedApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/app/SystemInfo.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Gui.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/BalanceReport.h"
#include "game/combat/CrowdSandbox.h"
#include "game/debug/DebugController.h"
#include "game/platform/GraphicsQuality.h"
#include "game/platform/RandomUtils.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

// Headless with no frame count: a real-time run until Ctrl+C or a quit request, so that an
// interrupted run still ends through the game's quit path and saves.
void RunHeadlessUntilInterrupted(engine::HeadlessApp& app) {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (!interrupted && !engine::Engine::quitRequested()) {
        const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
        app.RunFrames(1, 1.0f / static_cast<float>(fps));
        next += std::chrono::microseconds(1000000 / fps);
        std::this_thread::sleep_until(next);
        if (Clock::now() > next + std::chrono::milliseconds(250)) next = Clock::now();
    }
}

// --members sizes the crowd of a sandbox scene; elsewhere it would silently do nothing.
void WarnUnusedMembers(const streetcrew::Options& o) {
    if (o.members >= 0 && engine::Object::FindObjectOfType<Runtime::CrowdSandbox>() == nullptr)
        engine::Log::Warning("--members applies to a crowd sandbox scene (such as Scenes/Sandbox.scene.json); '" +
                             o.scene + "' has none, so it is ignored.");
}
// The built-in player on the virtual clock: it looks at each frame and touches the screen for
// the next, until its levels are cleared or something goes wrong. Then the game quits as a
// person's would, saving on the way out.
int RunAutoplay(engine::HeadlessApp& app, const streetcrew::Options& o) {
    Runtime::Bot::AutoPlayer bot(o.levels);
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    while (!bot.Finished() && !interrupted && !engine::Engine::quitRequested()) {
        bot.Think();
        app.Step();
    }
    engine::Engine::SendApplicationQuit();
    std::cout << "autoplay: progress " << Runtime::Bot::Progress::Read().Line() << std::endl;
    if (!o.report.empty()) {
        if (!Runtime::Bot::WriteBalanceReport(o.report, bot.Levels()))
            std::cerr << "autoplay: could not write the report to '" << o.report << "'\n";
        else
            std::cout << "autoplay: report written to " << o.report << std::endl;
    }
    if (!bot.Failure().empty()) {
        std::cerr << "autoplay: " << bot.Failure() << "\n";
        return 1;
    }
    if (interrupted) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const streetcrew::ParseResult parsed = streetcrew::ParseCommandLine(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    const streetcrew::Options& o = parsed.options;

    if (!o.assets.empty()) engine::Application::SetDataPath(o.assets);
    if (!o.dataDir.empty()) engine::Application::SetPersistentDataPath(o.dataDir);
    engine::Gui::SetVisible(o.debugGui);
    if (o.debugConsole) Runtime::DebugController::SetDebuggingPermitted(true);
    if (o.members >= 0) Runtime::CrowdSandbox::SetMembersOverride(o.members);
    if (o.seed) Modules::Utilities::RandomUtils::Seed(*o.seed);
    if (o.quality >= 0) engine::QualitySettings::SetQualityLevel(o.quality);

    // Progress is saved as it happens, so a data folder that cannot hold it stops the game here
    // rather than letting it run and save nothing.
    try {
        engine::PlayerPrefs::Store();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\nChoose a folder the game can write with --data-dir.\n";
        return 1;
    }

    try {
        if (o.headless) {
            if (!o.screenshot.empty()) engine::Log::Warning("--screenshot needs a window; ignored with --headless.");
            engine::HeadlessApp app;
            engine::SceneManager::LoadScene(o.scene);
            WarnUnusedMembers(o);
            if (o.autoplay) return RunAutoplay(app, o);
            if (o.frames > 0)
                app.RunFrames(o.frames);
            else
                RunHeadlessUntilInterrupted(app);
            engine::Engine::SendApplicationQuit();
            return 0;
        }
        if (const auto reason = streetcrew::MissingDisplayReason()) {
            std::cerr << *reason << "\n";
            return 1;
        }
        engine::WindowedApp app;
        // The flag rules for this run; otherwise the player's pick or what suits the renderer.
        if (o.quality < 0) Runtime::GraphicsQuality::ApplyAtStart(engine::SystemInfo::graphicsDeviceName());
        engine::SceneManager::LoadScene(o.scene);
        WarnUnusedMembers(o);
        return app.Run(o.frames, o.screenshot);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "start-up");
        return 1;
    }
}
