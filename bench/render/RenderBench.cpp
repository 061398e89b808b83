// The plaza's crowd drawn by the GL backend in a hidden window, with 2,000 and 10,000 members
// born around the birth points as shipped, timed once the crowd has settled round the leader
// (after 900 frames: bodies side by side, the picture a player looks at, not the first frames
// while it spreads out): the time of a whole frame (game logic, drawing and showing it) and of
// its render phase (the counter render_us), and the draw calls of a frame.
// It needs a display: run it under xvfb-run (software rendering) where there is none, for
// example  xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/bench_render
// `quality` is the picture quality: -1 the one the game starts with on this renderer (Low on a
// software rasterizer), 2 High. BM_PlazaFrame/instanced:0 draws every object on its own, for
// comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/support/RenderClock.h"
#include "engine/app/HeadlessApp.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Application.h"
#include "engine/render/Display.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "game/combat/CrowdSandbox.h"
#include "game/crowd/BoidManager.h"
#include "game/platform/GraphicsQuality.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchsupport::RenderClock;

void BM_PlazaFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    engine::Log::SetStderrEnabled(false);
    try {
        engine::Display::Initialize(engine::DisplayMode::HiddenWindow, 540, 960, "bench_render");
    } catch (const engine::InvalidOperationException& e) {
        state.SkipWithError(e.what());
        return;
    }
    const bool instanced = state.range(1) != 0;
    engine::Renderer::SetInstancing(instanced);
    const int level = engine::QualitySettings::GetQualityLevel();
    if (state.range(2) < 0)
        Runtime::GraphicsQuality::ApplyAtStart(engine::SystemInfo::graphicsDeviceName());
    else
        engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(2)));
    state.SetLabel(engine::QualitySettings::currentName());
    {
        engine::HeadlessApp app;
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Random::InitState(42);
        Runtime::CrowdSandbox::SetMembersOverride(static_cast<int>(state.range(0)));
        engine::SceneManager::LoadScene("Scenes/Plaza.scene.json");
        app.RunFrames(900);  // the crowd settles, shaders are compiled
        RenderClock render;
        int frames = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            app.Step();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
            ++frames;
        }
        state.counters["render_us"] = frames > 0 ? render.seconds * 1e6 / frames : 0;
        state.counters["draw_calls"] = engine::Renderer::lastFrameDrawCalls();
        auto* player = engine::GameObject::Find("Player");
        auto* flock = player ? player->GetComponent<Runtime::BoidManager>() : nullptr;
        state.counters["members"] = flock ? flock->BoidCount() : 0;
        Runtime::CrowdSandbox::SetMembersOverride(-1);
    }
    engine::Renderer::SetInstancing(true);
    engine::QualitySettings::SetQualityLevel(level);
    engine::Display::Shutdown();
}

}  // namespace

BENCHMARK(BM_PlazaFrame)
    ->ArgNames({"members", "instanced", "quality"})
    ->Args({2000, 1, -1})
    ->Args({2000, 1, 2})
    ->Args({10000, 1, -1})
    ->Args({2000, 0, -1})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
