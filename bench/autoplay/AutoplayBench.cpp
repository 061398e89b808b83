// The built-in player's five levels headless, from a fresh data folder, in wall-clock seconds.
// The goal is a run at least 50 times faster than real time: the counter times_real_time is the
// game seconds played per wall-clock second.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/bot/AutoPlayer.h"

namespace {

// Each iteration is a whole session, from loading the scene to quitting; clearing the folder and
// setting paths fall outside both the benchmark's timer and wallSeconds.
void BM_AutoplayFiveLevels(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps two benches running at once out of each other's saves.
    const fs::path data = fs::temp_directory_path() / ("streetcrew-bench-autoplay-" + std::to_string(getpid()));
    double gameSeconds = 0, wallSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Application::SetPersistentDataPath(data.string());
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        {
            // The inner scope destroys the bot and then the app before the clock is read, so
            // shutting down counts as wall time.
            engine::HeadlessApp app;
            engine::SceneManager::LoadScene("Scenes/Main.scene.json");
            Runtime::Bot::AutoPlayer bot(5);
            while (!bot.Finished()) {
                // The bot acts before the step, so its touches are there for the frame that Step
                // runs.
                bot.Think();
                app.Step();
            }
            engine::Engine::SendApplicationQuit();
            if (bot.ExitCode() != 0) ++failures;
            for (const auto& level : bot.Levels()) gameSeconds += level.seconds;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    fs::remove_all(data);
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    // A ratio of totals over the iterations: 600 game seconds played in 10 wall seconds give 60.
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["failed_runs"] = failures;
}
BENCHMARK(BM_AutoplayFiveLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
