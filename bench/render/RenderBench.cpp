// The crowd sandbox drawn by the GL backend in a hidden window, with 2,000 and 10,000 members
// born around the birth points as shipped: the time of a whole frame (game logic, drawing and
// showing it) and of its render phase (the counter render_us), and the draw calls of a frame.
// It needs a display: run it under xvfb-run (software rendering) where there is none, for
// example  xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/bench_render
// BM_SandboxFrame/instanced:0 draws every object on its own, for comparison. `warm` is the
// frames run before the timed ones: 30 times the crowd while it spreads from its births, 900
// once it has closed up round the leader (bodies pressed together, which a software
// rasterizer with multisampling pays for on every covered pixel).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/support/RenderClock.h"
#include "engine/app/HeadlessApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Application.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "game/combat/CrowdSandbox.h"
#include "game/crowd/BoidManager.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchsupport::RenderClock;

void BM_SandboxFrame(benchmark::State& state) {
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
    {
        engine::HeadlessApp app;
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Random::InitState(42);
        Runtime::CrowdSandbox::SetMembersOverride(static_cast<int>(state.range(0)));
        engine::SceneManager::LoadScene("Scenes/Sandbox.scene.json");
        app.RunFrames(static_cast<int>(state.range(2)));  // births settle, shaders are compiled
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
        engine::nav::NavWorld::Clear();
    }
    engine::Renderer::SetInstancing(true);
    engine::Display::Shutdown();
}

}  // namespace

BENCHMARK(BM_SandboxFrame)
    ->ArgNames({"members", "instanced", "warm"})
    ->Args({2000, 1, 30})
    ->Args({10000, 1, 30})
    ->Args({2000, 0, 30})
    ->Args({2000, 1, 900})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
