// The crowd sandbox run headless with 1,000, 5,000 and 10,000 members: the game logic of a
// frame and the building of its draw list, apart, and the resident memory.
//
// BM_CrowdFollow: members stand in a formation around the leader and walk with him by the
//   flocking rules while he walks up and down the street (the outer radius is widened so that
//   distance alone sends nobody to path finding); the steady cost of the flock step.
// BM_CrowdSandbox: the sandbox exactly as shipped, members born around the birth points; with
//   thousands of members many stand beyond the outer radius and ask for paths, so this one
//   includes path finding.
// Both report the game logic of a frame (the frame less its render phase) as their time, and
// the render phase as the counter render_us: on the headless null backend that is the building
// of the draw list (the instanced batches), with nothing drawn.
// BM_CrowdFollowRatio: the logic of the 5,000-member follow frame over the 1,000-member one
//   (linear growth is 5) and the 10,000-member frame in milliseconds, from the runs above.
// BM_NeighbourGrid / BM_NeighbourScan: the crowding-neighbour search alone, by grid and by a
//   full scan of the flock.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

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

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
double PeakMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

using benchsupport::RenderClock;

// One frame; returns its game-logic seconds (the frame less its render phase).
double TimedStep(engine::HeadlessApp& app, RenderClock& render) {
    const double before = render.seconds;
    const auto t0 = RenderClock::Clock::now();
    app.Step();
    const double total = std::chrono::duration<double>(RenderClock::Clock::now() - t0).count();
    return total - (render.seconds - before);
}

struct Sandbox {
    engine::HeadlessApp app;
    BoidManager* flock = nullptr;
    SandboxJoystick* joystick = nullptr;
    engine::GameObject* player = nullptr;

    // With `spread`, the members are placed in a formation before their first frame instead of
    // on the birth points.
    Sandbox(int members, bool spread, float outerRadius = 0) {
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Random::InitState(42);
        engine::SceneManager::LoadScene("Scenes/Sandbox.scene.json");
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
            Formation(0.03f);
        }
        app.RunFrames(2);
    }
    ~Sandbox() { engine::nav::NavWorld::Clear(); }

    // Members on walkable nodes in rows of `perRow` around and behind the leader.
    void Formation(float spacing) {
        const auto graph = engine::nav::NavWorld::graph();
        const std::vector<engine::GameObject*> all = flock->AllObjects();
        const int perRow = static_cast<int>(1.9f / spacing);
        int slot = 0;
        for (engine::GameObject* member : all) {
            Vector3 p;
            for (;; ++slot) {
                const int row = slot / perRow, col = slot % perRow;
                p = {-0.95f + col * spacing, 0.0001f, -0.9f + row * spacing};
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

void Report(benchmark::State& state, Sandbox& s, const RenderClock& render, int frames) {
    state.counters["render_us"] = frames > 0 ? render.seconds * 1e6 / frames : 0;
    state.counters["members"] = static_cast<double>(s.flock->BoidCount());
    state.counters["resident_MB"] = ResidentMB();
    state.counters["peak_MB"] = PeakMB();
}

// Mean logic seconds of the follow runs by member count, for the ratio.
std::map<int, double>& FollowLogic() {
    static std::map<int, double> seconds;
    return seconds;
}

// Warms the crowd up for some frames, then times one frame per iteration; the mean logic
// seconds of a frame.
double RunCrowd(benchmark::State& state, Sandbox& s, int warmFrames) {
    int frame = 0;
    for (int i = 0; i < warmFrames; ++i) {
        s.Steer(frame++);
        s.app.Step();
    }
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
    Report(state, s, render, measured);
    return measured > 0 ? logic / measured : 0;
}

void BM_CrowdFollow(benchmark::State& state) {
    Sandbox s(static_cast<int>(state.range(0)), true, 100);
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
    state.counters["logic_10000_ms"] = at(10000) * 1e3;
}

void BM_CrowdSandbox(benchmark::State& state) {
    Sandbox s(static_cast<int>(state.range(0)), false);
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
