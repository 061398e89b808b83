// The tween pools at the sizes the game sets at start-up: 2,000 tweens and 2,000 sequences
// running at once, one frame's update of all of them.
//
// BM_TweensAndSequences: 2,000 looping value tweens (floats and vectors, several eases) and
//   2,000 looping sequences (a float tween, an interval, a vector tween and a callback each).
//   Goal: under 0.5 ms a frame. Counter: heap allocations of a warm frame (the goal is none).
// BM_TweensAlongCurves: 2,000 tweens easing along an animation curve.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/tween/Tween.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 45;

long WarmAllocations() {
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 20; ++i) Tweens::Update(kFrame, kFrame);
    return counter.count() / 20;
}

void BM_TweensAndSequences(benchmark::State& state) {
    HeadlessApp app;
    Tweens::SetTweensCapacity(2000, 2000);
    std::vector<float> floats(2000, 0);
    std::vector<Vector3> vectors(2000);
    long calls = 0;
    const Ease eases[] = {Ease::OutQuad, Ease::Linear, Ease::OutElastic, Ease::InOutSine, Ease::OutBack};
    for (int i = 0; i < 2000; ++i) {
        float* f = &floats[static_cast<size_t>(i)];
        Tweens::Float(0, 1, 0.5f + 0.001f * static_cast<float>(i), [f](float v) { *f = v; })
            ->SetEase(eases[i % 5])
            ->SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 2000; ++i) {
        float* f = &floats[static_cast<size_t>(i)];
        Vector3* v = &vectors[static_cast<size_t>(i)];
        auto seq = Tweens::NewSequence();
        seq->Append(Tweens::Float(0, 2, 0.3f, [f](float x) { *f += x; }))
            ->AppendInterval(0.1f)
            ->Append(Tweens::To([v] { return *v; }, [v](const Vector3& x) { *v = x; }, Vector3(1, 2, 3), 0.4f))
            ->AppendCallback([&calls] { ++calls; });
        seq->SetLoops(-1);
    }
    for (int i = 0; i < 10; ++i) Tweens::Update(kFrame, kFrame);
    for (auto _ : state) Tweens::Update(kFrame, kFrame);
    state.counters["playing"] = Tweens::playingCount();
    state.counters["allocs_per_frame"] = static_cast<double>(WarmAllocations());
    benchmark::DoNotOptimize(calls);
    Tweens::KillAll();
}
BENCHMARK(BM_TweensAndSequences)->Unit(benchmark::kMicrosecond);

void BM_TweensAlongCurves(benchmark::State& state) {
    HeadlessApp app;
    Tweens::SetTweensCapacity(2000, 0);
    std::vector<float> floats(2000, 0);
    const AnimationCurve curve({Keyframe(0, 0, 0, 0), Keyframe(0.6f, 1.2f, 0, 0), Keyframe(1, 1, 0, 0)});
    for (int i = 0; i < 2000; ++i) {
        float* f = &floats[static_cast<size_t>(i)];
        Tweens::Float(0, 1, 0.8f, [f](float v) { *f = v; })->SetEase(curve)->SetLoops(-1, LoopType::Restart);
    }
    for (int i = 0; i < 10; ++i) Tweens::Update(kFrame, kFrame);
    for (auto _ : state) Tweens::Update(kFrame, kFrame);
    state.counters["allocs_per_frame"] = static_cast<double>(WarmAllocations());
    Tweens::KillAll();
}
BENCHMARK(BM_TweensAlongCurves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
