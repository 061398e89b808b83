// The same queries through the scene API: colliders as components of scene objects, results
// as Collider pointers, with the lazy refresh of moved colliders included.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// One scene shared by the benchmarks below through S(). It holds a single size at a time, and
// `built` tells which; -1 means none yet.
struct Scene {
    std::unique_ptr<HeadlessApp> app;
    std::vector<Vector3> probes;
    std::vector<Transform*> movers;
    int built = -1;

    void Build(int n) {
        // The library may enter a benchmark several times while it settles the iteration count,
        // and those entries reuse the scene. Changes made by an earlier entry, such as moved
        // colliders, stay in it.
        if (built == n) return;
        // The old app is destroyed before the new one is made; assigning directly would have both
        // alive for a moment.
        app.reset();
        app = std::make_unique<HeadlessApp>();
        // The pointers belong to the former scene, and the lists are filled by appending, so both
        // must be emptied first.
        movers.clear();
        probes.clear();
        // The side grows with the root of n: 1 for 100 colliders, 10 for 10,000. The density stays
        // at one per 0.1 x 0.1, so a small query meets about as many at each size.
        const float side = std::sqrt(static_cast<float>(n)) * 0.1f;
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> p(0, side), r(0.01f, 0.03f);
        GameObject* ground = GameObject::Create("Ground");
        ground->SetLayer(8);
        // The box is 1 thick and centred at -0.5, which puts its top at height 0. It counts as one
        // of the n colliders, so the loop below starts at 1.
        ground->transform()->SetPosition({side / 2, -0.5f, side / 2});
        ground->AddComponent<BoxCollider>()->SetSize({side, 1, side});
        for (int i = 1; i < n; ++i) {
            GameObject* go = GameObject::Create("C");
            go->SetLayer(9 + i % 4);
            go->transform()->SetPosition({p(rng), 0.02f, p(rng)});
            go->AddComponent<SphereCollider>()->SetRadius(r(rng));
            // Picks 1, 10 or 100 movers for the three sizes. BM_Physics_OverlapAfterMove takes a
            // modulo by their number, so there must be at least one.
            if (i % 100 == 1) movers.push_back(go->transform());
        }
        for (int i = 0; i < 1024; ++i) probes.push_back({p(rng), 0.02f, p(rng)});
        // Brings the new colliders up to date here, so that the first timed query doesn't pay for
        // it.
        Physics::SyncTransforms();
        built = n;
    }
};

Scene& S() {
    static Scene s;
    return s;
}

void BM_Physics_OverlapSphere(benchmark::State& state) {
    S().Build(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        auto hits = Physics::OverlapSphere(S().probes[i++ & 1023], 0.02f);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_Physics_OverlapSphere)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Physics_CheckCapsule(benchmark::State& state) {
    S().Build(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3 c = S().probes[i++ & 1023];
        // Only layer 9 is asked for, which holds the spheres with i divisible by 4, about a
        // quarter of them.
        benchmark::DoNotOptimize(Physics::CheckCapsule(c, c + Vector3(0, 0.06f, 0), 0.02f, 1 << 9));
    }
}
BENCHMARK(BM_Physics_CheckCapsule)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Physics_RaycastDown(benchmark::State& state) {
    S().Build(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Vector3 c = S().probes[i++ & 1023];
        // The ray starts above the spheres, but the mask leaves only the ground's layer. Probes
        // lie within the ground's sides, so the rays meet its top.
        benchmark::DoNotOptimize(Physics::Raycast({c.x, 1, c.z}, {0, -1, 0}, hit, Mathf::Infinity, 1 << 8));
    }
}
BENCHMARK(BM_Physics_RaycastDown)->Arg(100)->Arg(1000)->Arg(10000);

// A collider moves before each query: the refresh scans the colliders once.
void BM_Physics_OverlapAfterMove(benchmark::State& state) {
    S().Build(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        Transform* t = S().movers[i % S().movers.size()];
        // The step is never undone, so movers drift along x as the run goes on. The index goes up
        // only in the query below, so mover and probe advance together.
        t->SetPosition(t->position() + Vector3(0.0001f, 0, 0));
        auto hits = Physics::OverlapSphere(S().probes[i++ & 1023], 0.02f);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_Physics_OverlapAfterMove)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
