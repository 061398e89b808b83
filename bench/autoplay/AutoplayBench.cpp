// The built-in player's five levels headless, from a fresh data folder and a fixed seed (so
// every run plays the same game), in wall-clock seconds. The counters split the time between
// the game's own frames (step_s: Engine::Step, what a player's machine runs) and the built-in
// player's decisions (bot_s: reading the screen and choosing the next touch, which a person does
// instead); times_real_time is the game seconds played per wall-clock second of the whole run.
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
#include "game/platform/RandomUtils.h"

namespace {

void BM_AutoplayFiveLevels(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("streetcrew-bench-autoplay-" + std::to_string(getpid()));
    double gameSeconds = 0, wallSeconds = 0, stepSeconds = 0, botSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Application::SetPersistentDataPath(data.string());
        state.ResumeTiming();

        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        {
            Modules::Utilities::RandomUtils::Seed(1);
            engine::HeadlessApp app;
            engine::SceneManager::LoadScene("Scenes/Main.scene.json");
            Runtime::Bot::AutoPlayer bot(5);
            while (!bot.Finished()) {
                const auto t0 = Clock::now();
                bot.Think();
                const auto t1 = Clock::now();
                app.Step();
                botSeconds += std::chrono::duration<double>(t1 - t0).count();
                stepSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
            }
            engine::Engine::SendApplicationQuit();
            if (bot.ExitCode() != 0) ++failures;
            for (const auto& level : bot.Levels()) gameSeconds += level.seconds;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    fs::remove_all(data);
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["failed_runs"] = failures;
    state.SetLabel("five levels from a fresh save, seed 1: wall time of the whole run (step_s the game, bot_s the player)");
    state.counters["step_s"] = benchmark::Counter(stepSeconds, benchmark::Counter::kAvgIterations);
    state.counters["bot_s"] = benchmark::Counter(botSeconds, benchmark::Counter::kAvgIterations);
    state.counters["step_times_real_time"] = stepSeconds > 0 ? gameSeconds / stepSeconds : 0;
}
BENCHMARK(BM_AutoplayFiveLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
