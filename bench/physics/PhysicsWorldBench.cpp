// Overlap and ray queries against worlds of 100, 1,000 and 10,000 colliders at the game's
// scale: members and props about 0.02 across, 0.1 apart, on one large ground box.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/physics/PhysicsWorld.h"

using namespace engine::physics;

namespace {

// A world and its 1024 query points, filled once from a fixed seed, so each run of the program
// queries the same layout.
struct Fixture {
    PhysicsWorld world;
    double side = 0;
    std::vector<Vec3d> probes;

    explicit Fixture(int n) {
        side = std::sqrt(static_cast<double>(n)) * 0.1;
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> p(0, side), r(0.01, 0.03), a(0, 6.283);
        // The second triple is half the size: the ground reaches from 0 to side and its top is at
        // height 0. It has layer 8 to itself, which lets the ray benchmarks pick it or leave it
        // out by mask.
        world.Add(Shape::AxisBox({side / 2, -0.5, side / 2}, {side / 2, 0.5, side / 2}), 8, false, 0);
        for (int i = 1; i < n; ++i) {
            // Values in braces are evaluated from left to right, so x is always drawn before z and
            // the layout doesn't hang on the compiler's choice of order.
            const Vec3d c{p(rng), 0.02, p(rng)};
            const int layer = 9 + i % 4;
            // Shape goes by i modulo 3 and layer by i modulo 4, so twelve colliders in a row hold
            // each shape on each layer.
            switch (i % 3) {
                case 0:
                    // The flag is true only where i divides by both 3 and 10, so for every
                    // thirtieth collider: 30, 60 and 90 in the world of 100.
                    world.Add(Shape::Sphere(c, r(rng)), layer, i % 10 == 0, i);
                    break;
                case 1:
                    world.Add(Shape::Capsule(c, c + Vec3d{0, 0.06, 0}, r(rng)), layer, false, i);
                    break;
                default: {
                    // The angle turns the box about the vertical. The three axes built from it
                    // have length 1 and stand at right angles; for t = 0 they are x, y and z.
                    const double t = a(rng);
                    world.Add(Shape::Box(c, {std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)},
                                         {r(rng), r(rng), r(rng)}),
                              layer, false, i);
                }
            }
        }
        for (int i = 0; i < 1024; ++i) probes.push_back({p(rng), 0.02, p(rng)});
    }
};

Fixture& Get(int n) {
    // The first call builds all three worlds, before any timed loop starts, and they live until
    // the program ends. A size other than 100 or 1000 gets the world of 10,000, so a new Arg needs
    // a fixture here too.
    static Fixture f100(100), f1k(1000), f10k(10000);
    return n == 100 ? f100 : (n == 1000 ? f1k : f10k);
}

void BM_OverlapSphere(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    std::vector<int> out;
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The result vector is kept across iterations so that its memory can be reused. The mask
        // ~0u admits all layers, the ground's included.
        f.world.Overlap(Shape::Sphere(f.probes[i++ & 1023], 0.02), ~0u, true, out);
        hits += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CheckSphereObstacles(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    // Asks for layer 9 alone, and passes false where the overlap benchmarks pass true.
    for (auto _ : state)
        benchmark::DoNotOptimize(f.world.Any(Shape::Sphere(f.probes[i++ & 1023], 0.02), 1u << 9, false));
}
BENCHMARK(BM_CheckSphereObstacles)->Arg(100)->Arg(1000)->Arg(10000);

void BM_OverlapCapsule(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    std::vector<int> out;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3d c = f.probes[i++ & 1023];
        f.world.Overlap(Shape::Capsule(c, c + Vec3d{0, 0.06, 0}, 0.02), ~0u, true, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OverlapCapsule)->Arg(100)->Arg(1000)->Arg(10000);

void BM_RaycastDown(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    WorldRayHit h;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3d c = f.probes[i++ & 1023];
        // The ray falls from height 1 and can meet only the ground, whatever stands between.
        benchmark::DoNotOptimize(f.world.Raycast({c.x, 1, c.z}, {0, -1, 0}, PhysicsWorld::kInfinity, 1u << 8, true, h));
    }
}
BENCHMARK(BM_RaycastDown)->Arg(100)->Arg(1000)->Arg(10000);

void BM_RaycastAcross(benchmark::State& state) {
    Fixture& f = Get(static_cast<int>(state.range(0)));
    WorldRayHit h;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3d c = f.probes[i++ & 1023];
        // The exclusive or clears bit 8, which leaves out the ground. The ray runs along x at
        // height 0.03 with no limit, so it may pass colliders up to the far side, 1 away at most
        // in the smallest world and 10 in the largest.
        benchmark::DoNotOptimize(
            f.world.Raycast({c.x, 0.03, c.z}, {1, 0, 0}, PhysicsWorld::kInfinity, ~0u ^ (1u << 8), true, h));
    }
}
BENCHMARK(BM_RaycastAcross)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
BENCHMARK_MAIN();
