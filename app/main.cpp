// The desktop game: a window with the first scene, or a headless run for tests and tools.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "engine/app/HeadlessApp.h"
#include "engine/app/SystemInfo.h"
#include "engine/app/WindowedApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Gui.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/BalanceReport.h"
#include "game/combat/CrowdSandbox.h"
#include "game/debug/DebugController.h"
#include "game/platform/DeviceFacts.h"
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
// The built-in player looks at each frame and touches the screen for the next, until its levels
// are cleared or something goes wrong. Then the game quits as a person's would, saving on the
// way out. Headless it plays on the virtual clock, as fast as it can; in a window at real
// speed, to be watched.
class AutoplayRun {
public:
    explicit AutoplayRun(const streetcrew::Options& o) : bot_(o.levels), options_(o) {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    }
    // One look and its touches; false once the run is over.
    bool Think() {
        if (bot_.Finished() || interrupted || engine::Engine::quitRequested()) return false;
        bot_.Think();
        return true;
    }
    // After the quit path has run: the progress line, the report and the exit code.
    int Finish() {
        std::cout << "autoplay: progress " << Runtime::Bot::Progress::Read().Line() << std::endl;
        if (!options_.report.empty()) {
            if (!Runtime::Bot::WriteBalanceReport(options_.report, bot_.Levels()))
                std::cerr << "autoplay: could not write the report to '" << options_.report << "'\n";
            else
                std::cout << "autoplay: report written to " << options_.report << std::endl;
        }
        if (!bot_.Failure().empty()) {
            std::cerr << "autoplay: " << bot_.Failure() << "\n";
            return 1;
        }
        if (interrupted) return 1;
        return 0;
    }

private:
    Runtime::Bot::AutoPlayer bot_;
    const streetcrew::Options& options_;
};

int RunAutoplay(engine::HeadlessApp& app, const streetcrew::Options& o) {
    AutoplayRun run(o);
    while (run.Think()) app.Step();
    engine::Engine::SendApplicationQuit();
    return run.Finish();
}

int RunAutoplay(engine::WindowedApp& app, const streetcrew::Options& o) {
    AutoplayRun run(o);
    const int shown = app.Run(o.frames, o.screenshot, [&run] { return run.Think(); });
    const int played = run.Finish();
    return played != 0 ? played : shown;
}

// Counts the errors logged during a --frames run, so that such a run does not end in success
// after something went wrong on the way.
class ErrorCount {
public:
    ErrorCount()
        : token_(engine::Log::Subscribe([this](const engine::LogMessage& m) {
              if (m.type != engine::LogType::Info && m.type != engine::LogType::Warning) ++count_;
          })) {}
    ~ErrorCount() { engine::Log::Unsubscribe(token_); }
    ErrorCount(const ErrorCount&) = delete;
    ErrorCount& operator=(const ErrorCount&) = delete;

    // The run's exit code: non-zero when errors were logged.
    int ExitCode(int code) const {
        if (count_ == 0 || code != 0) return code;
        std::cerr << count_ << (count_ == 1 ? " error was" : " errors were") << " logged during the run\n";
        return 1;
    }

private:
    int count_ = 0;
    int token_;
};

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const streetcrew::ParseResult parsed = streetcrew::ParseCommandLine(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    const streetcrew::Options& o = parsed.options;
    // Headless, Ctrl+C ends the run through the game's quit path, even while it still loads. (A
    // window leaves it to SDL, which turns it into a quit event.)
    if (o.headless) {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    }

    if (!o.assets.empty()) engine::Application::SetDataPath(o.assets);
    if (!o.dataDir.empty()) engine::Application::SetPersistentDataPath(o.dataDir);
    engine::Gui::SetVisible(o.debugGui);
    if (o.debugConsole) Runtime::DebugController::SetDebuggingPermitted(true);
    if (o.members >= 0) Runtime::CrowdSandbox::SetMembersOverride(o.members);
    if (o.seed) Modules::Utilities::RandomUtils::Seed(*o.seed);
    if (o.quality >= 0) engine::QualitySettings::SetQualityLevel(o.quality);
    if (!o.deviceModel.empty()) Modules::Utilities::DeviceFacts::SetDeviceModel(o.deviceModel);

    // Progress is saved as it happens, so a data folder that cannot hold it stops the game here
    // rather than letting it run and save nothing.
    try {
        engine::PlayerPrefs::Store();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\nChoose a folder the game can write with --data-dir.\n";
        return 1;
    }

    ErrorCount errors;  // counts through the log subscription, so not const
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
            return o.frames > 0 ? errors.ExitCode(0) : 0;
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
        if (o.autoplay) return RunAutoplay(app, o);
        const int code = app.Run(o.frames, o.screenshot);
        return o.frames > 0 ? errors.ExitCode(code) : code;
    } catch (const std::exception& e) {
        engine::Log::Exception(e, "start-up");
        return 1;
    }
}
