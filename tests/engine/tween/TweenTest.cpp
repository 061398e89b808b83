/*
 * Runs tweens on simulated time and checks the values and callbacks they produce. A HeadlessApp
 * steps the clock by fixed amounts, tweens write into locals or transforms as it advances, and the
 * assertions sit at chosen moments between steps. Since the lambdas capture locals by reference,
 * those locals must outlive the stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

TEST(TweenTest, ValueTweenHonoursDelayEaseAndCompletion) {
    HeadlessApp app;
    float v = 0;
    int completed = 0, started = 0;
    Tweens::Float(0, 10, 1.0f, [&](float x) { v = x; })
        ->SetEase(Ease::Linear)
        ->SetDelay(0.5f)
        ->OnStart([&] { ++started; })
        ->OnComplete([&] { ++completed; });
    app.RunFor(0.45f, 0.05f);
    EXPECT_EQ(started, 0);  // still in its delay
    // One second has now passed, half of it after the delay, so the value is near 5. The tolerance
    // of 0.6 leaves room for one 0.05 step, which is worth 0.5.
    app.RunFor(0.55f, 0.05f);
    EXPECT_NEAR(v, 5, 0.6);
    // Brings the total to 1.6 s, past the end at 1.5 s, where the value must be exactly 10.
    app.RunFor(0.6f, 0.05f);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::playingCount(), 0);
}

TEST(TweenTest, YoyoLoopsReturnToStart) {
    HeadlessApp app;
    float v = 0;
    int steps = 0;
    Tweens::Float(0, 1, 0.2f, [&](float x) { v = x; })
        ->SetEase(Ease::Linear)
        ->SetLoops(2, LoopType::Yoyo)
        ->OnStepComplete([&] { ++steps; });
    app.RunFor(0.2f, 0.02f);
    EXPECT_NEAR(v, 1, 1e-4);
    // Each leg lasts 0.2 s, so the way back ends at 0.4 s and this runs to 0.45 s. Each leg counts
    // as one completed step.
    app.RunFor(0.25f, 0.02f);
    EXPECT_NEAR(v, 0, 1e-4);
    EXPECT_EQ(steps, 2);
}

TEST(TweenTest, SequenceRunsStepsInOrderWithCallbacksAndLoops) {
    HeadlessApp app;
    std::vector<std::string> log;
    float a = 0, b = 0;
    auto seq = Tweens::NewSequence();
    // Join starts b together with a, so both end at 0.2 s and "mid" follows. The interval puts
    // "end" at 0.4 s, which is one loop; two loops finish at 0.8 s.
    seq->Append(Tweens::Float(0, 1, 0.2f, [&](float x) { a = x; }))
        ->Join(Tweens::Float(0, 2, 0.2f, [&](float x) { b = x; }))
        ->AppendCallback([&] { log.push_back("mid"); })
        ->AppendInterval(0.2f)
        ->AppendCallback([&] { log.push_back("end"); });
    seq->SetLoops(2)->OnComplete([&] { log.push_back("done"); });
    app.RunFor(0.1f, 0.02f);
    EXPECT_GT(a, 0);
    EXPECT_LT(a, 1);
    app.RunFor(0.2f, 0.02f);
    EXPECT_FLOAT_EQ(b, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"mid"}));
    app.RunFor(0.6f, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"mid", "end", "mid", "end", "done"}));
}

TEST(TweenTest, TweenBoundToObjectDiesWithItAndIgnoresTimeScaleWhenAsked) {
    HeadlessApp app;
    GameObject* go = GameObject::Create("Cash");
    int completed = 0;
    Tweens::DOScale(go->transform(), 2.0f, 0.3f)->OnComplete([&] { ++completed; });
    // The tween is tied to the transform, so destroying the object drops it without calling
    // OnComplete.
    Object::Destroy(go);
    app.RunFor(0.5f, 0.02f);
    EXPECT_EQ(completed, 0);

    Time::SetTimeScale(0);
    GameObject* ui = GameObject::Create("Bar");
    // SetUpdate(true) makes the tween run on unscaled time; with the time scale at 0 it would
    // otherwise never move.
    Tweens::DOLocalMove(ui->transform(), Vector3(1, 0, 0), 0.2f)->SetUpdate(true)->SetEase(Ease::OutElastic);
    app.RunFor(0.3f, 0.02f);
    EXPECT_NEAR(ui->transform()->localPosition().x, 1, 1e-5);
}

TEST(TweenTest, KillWithCompleteJumpsToEnd) {
    HeadlessApp app;
    GameObject* go = GameObject::Create("Piece");
    Tweens::DOMove(go->transform(), Vector3(0, 3, 0), 1.0f);
    app.Step(0.1f);
    // Returns how many tweens were killed. Passing true applies the end value first, so y is 3
    // after only a tenth of the duration.
    EXPECT_EQ(Tweens::Kill(go->transform(), true), 1);
    EXPECT_NEAR(go->transform()->position().y, 3, 1e-5);
}

TEST(EaseTest, EndsAreExactAndElasticOvershoots) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutElastic, Ease::InOutBack, Ease::OutBounce}) {
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1);
    }
    float peak = 0;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, Evaluate(Ease::OutElastic, i / 100.0f));
    EXPECT_GT(peak, 1.0f);
    // Matches 1 - (1 - 0.5)² = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
}

}  // namespace

TEST(TweenTest, EasesAlongACurveStretchedOverItsDuration) {
    HeadlessApp app;
    float v = 0;
    // A curve on [0, 2] that overshoots to 1.5 halfway and settles at 1.
    AnimationCurve curve({Keyframe(0, 0, 0, 0), Keyframe(1, 1.5f, 0, 0), Keyframe(2, 1, 0, 0)});
    // The curve's time range is stretched over the tween: 0.2 s of 0.4 s is time 1 on the curve,
    // where it gives 1.5, so the value is 10 + 1.5 × 10 = 25.
    Tweens::Float(10, 20, 0.4f, [&](float x) { v = x; })->SetEase(curve);
    app.RunFor(0.2f, 0.02f);
    EXPECT_NEAR(v, 25, 0.3);  // the curve's peak, at half the tween's time
    app.RunFor(0.3f, 0.02f);
    EXPECT_FLOAT_EQ(v, 20);
    // A named ease set afterwards replaces the curve.
    float w = 0;
    // The last SetEase wins. Halfway, linear gives 0.5, where the curve would have given 1.5.
    Tweens::Float(0, 1, 0.4f, [&](float x) { w = x; })->SetEase(curve)->SetEase(Ease::Linear);
    app.RunFor(0.2f, 0.02f);
    EXPECT_NEAR(w, 0.5f, 0.06);
}
