// Crowds of 1,000, 5,000 and 10,000 members run headless: the game logic of a frame (thread
// CPU time of the frame less its render phase) and the building of its draw list, apart, and the
// memory each case's crowd holds.
//
// BM_CrowdFollow: members stand in a formation, bodies apart, around the leader on the plaza and
//   walk with him by the flocking rules while he walks up and down (the outer radius is widened
//   so that distance alone sends nobody to path finding); the steady cost of the flock step.
// BM_CrowdPlaza: the plaza exactly as shipped, members born around its birth points, timed once
//   the crowd has settled (after 900 frames) while the leader stands and then walks; this one
//   includes path finding and the body correction of a crowd that has found its room.
// BM_CrowdSandbox: the narrow sandbox street as shipped, members born around the birth points;
//   with thousands of members many stand beyond the outer radius and ask for paths.
// Each reports the logic of a frame as its time, the render phase as render_us (on the headless
// null backend that is the building of the instanced batches, with nothing drawn), and the heap
// the case's scene holds per member as bytes_per_member (allocated bytes after the warm-up less
// before the scene was loaded, so the figure does not depend on the order of the cases).
// BM_CrowdFollowRatio: the logic of the 5,000 and 10,000-member follow frames over the
//   1,000-member one (linear growth is 5 and 10) and the 10,000-member frame in milliseconds.
// BM_NeighbourGrid / BM_NeighbourScan: the crowding-neighbour search alone, by grid and by a
//   full scan of the flock.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "bench/support/RenderClock.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Application.h"
#include "game/combat/CrowdSandbox.h"
#include "game/crowd/BirthEffectPool.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/BoidNeighbourGrid.h"
#include "game/crowd/SandboxJoystick.h"
#include "game/crowd/SimpleCharacterController.h"

using namespace Runtime;
using engine::Vector3;

namespace {

// Bytes the heap hands out now.
double HeapBytes() { return static_cast<double>(mallinfo2().uordblks); }

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using benchsupport::RenderClock;

// One frame; returns its game-logic seconds of thread CPU (the frame less its render phase).
double TimedStep(engine::HeadlessApp& app, RenderClock& render) {
    const double before = render.seconds;
    const auto w0 = RenderClock::Clock::now();
    const double t0 = ThreadSeconds();
    app.Step();
    const double cpu = ThreadSeconds() - t0;
    const double wall = std::chrono::duration<double>(RenderClock::Clock::now() - w0).count();
    // The render clock reads wall time; the render phase's share of the frame is taken off the
    // frame's CPU time in that proportion.
    const double renderShare = wall > 0 ? (render.seconds - before) / wall : 0;
    return cpu * (1 - renderShare);
}

struct Sandbox {
    engine::HeadlessApp app;
    BoidManager* flock = nullptr;
    SandboxJoystick* joystick = nullptr;
    engine::GameObject* player = nullptr;

    double heapBefore = 0;

    // With `spread`, the members are placed in a formation before their first frame instead of
    // on the birth points.
    Sandbox(const char* scene, int members, bool spread, float outerRadius = 0) {
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Random::InitState(42);
        heapBefore = HeapBytes();
        engine::SceneManager::LoadScene(scene);
        auto* setup = engine::GameObject::Find("CrowdSandbox");
        setup->GetComponent<CrowdSandbox>()->_Members = spread ? 0 : members;
        joystick = setup->GetComponent<SandboxJoystick>();
        player = engine::GameObject::Find("Player");
        flock = player->GetComponent<BoidManager>();
        if (outerRadius > 0) {
            // A copy: the shipped asset stays as it is for the other runs.
            flock->_AIProperties = std::make_shared<AIProperties>(*flock->_AIProperties);
            flock->_AIProperties->CursorFollowOuterRadius = outerRadius;
        }
        if (spread) {
            flock->_BirthEffect = nullptr;
            flock->AddBoidsUntil(members);
            Formation(0.045f);
        }
        app.RunFrames(2);
    }
    ~Sandbox() { engine::nav::NavWorld::Clear(); }

    // Members on walkable nodes in rows across the plaza, around and behind the leader, bodies
    // (radius 0.02) apart at the spacing.
    void Formation(float spacing) {
        const auto graph = engine::nav::NavWorld::graph();
        const std::vector<engine::GameObject*> all = flock->AllObjects();
        const int perRow = static_cast<int>(5.8f / spacing);
        int slot = 0;
        for (engine::GameObject* member : all) {
            Vector3 p;
            for (;; ++slot) {
                const int row = slot / perRow, col = slot % perRow;
                p = {-2.9f + col * spacing, 0.0001f, -0.9f + row * spacing};
                if (std::hypot(p.x, p.z) < 0.1f) continue;  // leave the leader room
                const int node = graph->NodeAt(p.x, p.z);
                if (node >= 0 && graph->IsWalkable(node)) break;
            }
            ++slot;
            member->transform()->SetPosition(p);
        }
    }
    // Up the street for 3 s, back for 3 s.
    void Steer(int frame) {
        const int phase = (frame / 135) % 2;
        joystick->SetValues(0, phase == 0 ? 1.0f : -1.0f);
    }
};

void Report(benchmark::State& state, Sandbox& s, const RenderClock& render, int frames, double heapAfterWarm) {
    const double members = static_cast<double>(s.flock->BoidCount());
    state.counters["render_us"] = frames > 0 ? render.seconds * 1e6 / frames : 0;
    state.counters["members"] = members;
    state.counters["bytes_per_member"] = members > 0 ? (heapAfterWarm - s.heapBefore) / members : 0;
}

// Mean logic seconds of the follow runs by member count, for the ratio.
std::map<int, double>& FollowLogic() {
    static std::map<int, double> seconds;
    return seconds;
}

// Warms the crowd up for some frames, then times one frame per iteration; the mean logic
// seconds of a frame.
double RunCrowd(benchmark::State& state, Sandbox& s, int warmFrames, bool steerWhileWarm = true) {
    int frame = 0;
    for (int i = 0; i < warmFrames; ++i) {
        if (steerWhileWarm) s.Steer(frame);
        ++frame;
        s.app.Step();
    }
    const double heapAfterWarm = HeapBytes();
    RenderClock render;
    int measured = 0;
    double logic = 0;
    for (auto _ : state) {
        s.Steer(frame++);
        const double seconds = TimedStep(s.app, render);
        state.SetIterationTime(seconds);
        logic += seconds;
        ++measured;
    }
    Report(state, s, render, measured, heapAfterWarm);
    return measured > 0 ? logic / measured : 0;
}

void BM_CrowdFollow(benchmark::State& state) {
    state.SetLabel("logic of a frame: a formation walking with the leader on the plaza (thread CPU)");
    Sandbox s("Scenes/Plaza.scene.json", static_cast<int>(state.range(0)), true, 100);
    FollowLogic()[static_cast<int>(state.range(0))] = RunCrowd(state, s, 45);
}

void BM_CrowdFollowRatio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FollowLogic().size());
    const auto& logic = FollowLogic();
    auto at = [&](int n) {
        auto it = logic.find(n);
        return it == logic.end() ? 0.0 : it->second;
    };
    state.counters["ratio_5000_1000"] = at(1000) > 0 ? at(5000) / at(1000) : 0;
    state.counters["ratio_10000_1000"] = at(1000) > 0 ? at(10000) / at(1000) : 0;
    state.counters["logic_10000_ms"] = at(10000) * 1e3;
}

void BM_CrowdPlaza(benchmark::State& state) {
    state.SetLabel("logic of a frame of the plaza as shipped, after 900 frames to settle (thread CPU)");
    Sandbox s("Scenes/Plaza.scene.json", static_cast<int>(state.range(0)), false);
    // The leader stands while the crowd finds its room, then walks as in the follow case.
    RunCrowd(state, s, 900, false);
}

void BM_CrowdSandbox(benchmark::State& state) {
    state.SetLabel("logic of a frame of the sandbox street as shipped, path finding included (thread CPU)");
    Sandbox s("Scenes/Sandbox.scene.json", static_cast<int>(state.range(0)), false);
    RunCrowd(state, s, 90);
}

std::vector<Vector3> Crowd(int n) {
    std::vector<Vector3> points;
    engine::Random::InitState(7);
    // The density of a settled crowd: one member per 0.03 x 0.03.
    const float side = 0.03f * std::sqrt(static_cast<float>(n));
    for (int i = 0; i < n; ++i)
        points.push_back(
            {engine::Random::Range(0.0f, side), engine::Random::Range(0.0f, 0.01f), engine::Random::Range(0.0f, side)});
    return points;
}

void BM_NeighbourGrid(benchmark::State& state) {
    const auto points = Crowd(static_cast<int>(state.range(0)));
    BoidNeighbourGrid grid;
    std::vector<int> out;
    size_t found = 0;
    for (auto _ : state) {
        grid.Build(points, 0.025f);
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            grid.Query(
                points[static_cast<size_t>(i)], 0.025f, i, [&](int j) { return points[static_cast<size_t>(j)]; }, out);
            found += out.size();
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetComplexityN(state.range(0));
}

void BM_NeighbourScan(benchmark::State& state) {
    const auto points = Crowd(static_cast<int>(state.range(0)));
    size_t found = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = 0; j < points.size(); ++j)
                if (j != i && Vector3::Distance(points[i], points[j]) < 0.025f) ++found;
    }
    benchmark::DoNotOptimize(found);
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_CrowdFollow)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(270)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdFollowRatio)->Iterations(1);
BENCHMARK(BM_CrowdPlaza)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(270)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdSandbox)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(270)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NeighbourGrid)->Arg(50)->Arg(500)->Arg(5000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NeighbourScan)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
