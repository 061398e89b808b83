/*
 * Checks a ParticleSystem by counting and measuring its particles after exact amounts of simulated
 * time. The fixture makes a system that emits nothing by itself; each test switches on what it
 * needs, calls Play and then advances through the app's steps or directly. Where a test starts
 * over on the same system, Simulate(0) comes before Play so that earlier particles don't count.
 * Random values are checked by their bounds and spread, not by exact results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"

using namespace engine;

namespace {

struct Particles : ::testing::Test {
    HeadlessApp app;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
        // No start burst, so tests count only what they ask for. The 10 s lifetime outlasts the
        // rate test, and the cap of 1000 is above every burst used here.
        ps->burstCount = 0;
        ps->startLifetime = 10;
        ps->maxParticles = 1000;
    }
};

TEST_F(Particles, RateEmitsWhilePlayingAndStopsWithTheCycle) {
    ps->rateOverTime = 50;
    ps->duration = 1;
    ps->Play();
    app.RunFor(0.5f, 0.01f);
    // 50 per second for 0.5 s gives 25; the tolerance of one allows for rounding in the summed
    // steps.
    EXPECT_NEAR(ps->particleCount(), 25, 1);
    app.RunFor(1.0f, 0.01f);
    EXPECT_FALSE(ps->isPlaying());
    // 1.5 s have run, but emission ended with the 1 s cycle, hence 50 and not 75.
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    // Looping keeps the rate going cycle after cycle; the cap holds.
    ps->loop = true;
    ps->maxParticles = 80;
    ps->Play();
    app.RunFor(2.0f, 0.01f);
    EXPECT_TRUE(ps->isPlaying());
    // The 50 from before are still alive, so 30 more fill the cap; without it, 2 s would bring the
    // count to about 150.
    EXPECT_EQ(ps->particleCount(), 80);
}

TEST_F(Particles, TimedBurstsFireOncePerCycleEvenInOneLongStep) {
    ps->burstCount = 2;
    ps->bursts = {{0.1f, 5}, {0.3f, 3}};
    ps->duration = 0.5f;
    ps->loop = true;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 2);  // the start burst at once
    app.Step(0.05f);
    EXPECT_EQ(ps->particleCount(), 2);
    app.Step(0.1f);
    // The clock went from 0.05 to 0.15 and passed the burst at 0.1: 2 + 5. The next step reaches
    // 0.35 and passes the one at 0.3, adding 3.
    EXPECT_EQ(ps->particleCount(), 7);
    app.Step(0.2f);
    EXPECT_EQ(ps->particleCount(), 10);
    // 0.35 -> 1.45 at once (the frame clock caps its steps; a direct advance does not): the
    // rest of this cycle, a whole one, and most of the next.
    ps->Advance(1.1f);
    // The first cycle has no burst left after 0.35. The cycles starting at 0.5 and 1.0 each give 2
    // + 5 + 3, the last burst coming at 1.3, which makes 30.
    EXPECT_EQ(ps->particleCount(), 10 + 2 + 5 + 3 + 2 + 5 + 3);
}

TEST_F(Particles, StartValuesComeFromTheirRangesAndLifetimesEndThem) {
    ps->burstCount = 200;
    ps->startLifetime = 0.2f;
    ps->startLifetimeMax = 0.6f;
    ps->startSize = 0.01f;
    ps->startSizeMax = 0.03f;
    ps->startSpeed = 1;
    ps->startSpeedMax = 2;
    ps->randomStartColor = true;
    ps->startColor = Color(1, 0, 0, 1);
    ps->startColorMax = Color(0, 0, 1, 1);
    ps->Play();
    float lo = 1, hi = 0;
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 0.2f);
        EXPECT_LE(p.lifetime, 0.6f);
        EXPECT_GE(p.size, 0.01f);
        EXPECT_LE(p.size, 0.03f);
        const float speed = p.velocity.magnitude();
        EXPECT_GE(speed, 1 - 1e-4f);
        EXPECT_LE(speed, 2 + 1e-4f);
        // Red and blue add up to 1 in both end colours, so they do in any even mix, such as 0.75
        // and 0.25.
        EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-5);  // between the two colours
        lo = std::min(lo, p.lifetime);
        hi = std::max(hi, p.lifetime);
    }
    EXPECT_GT(hi - lo, 0.2f);  // they differ
    // Nobody outlives the longest lifetime; those of the shortest are gone half way.
    app.RunFor(0.4f, 0.01f);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), 200);
    // Survivors at 0.4 s must have been given more than that; 0.39 leaves one step of slack.
    for (const Particle& p : ps->particles()) EXPECT_GT(p.lifetime, 0.39f);
    app.RunFor(0.25f, 0.01f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, SizeAndColourOverLifeAndGravity) {
    ps->burstCount = 1;
    ps->startLifetime = 1;
    ps->startSize = 0.04f;
    ps->startSpeed = 0;
    ps->startColor = Color(1, 1, 1, 1);
    ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
    ps->colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 0, 0, 0)}};
    ps->gravity = 2;
    ps->Play();
    app.RunFor(0.5f, 0.01f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    // Half way through a 1 s life the size curve is at 0.5, and 0.04 * 0.5 = 0.02.
    EXPECT_NEAR(p.size, 0.02f, 1e-3);
    EXPECT_NEAR(p.color.g, 0.5f, 0.02);
    EXPECT_NEAR(p.color.a, 0.5f, 0.02);
    EXPECT_NEAR(p.velocity.y, -1, 0.02);  // pulled down at 2 units/s^2
    // Without a gradient the alpha fades out over the life, unless told not to.
    ps->colorOverLifetime.clear();
    app.Step(0.01f);
    // At age 0.51 of 1 s, 0.49 of the life is left, and the alpha follows it.
    EXPECT_NEAR(ps->particles()[0].color.a, 0.49f, 0.02);
    ps->fadeOut = false;
    app.Step(0.01f);
    EXPECT_EQ(ps->particles()[0].color.a, 1);
}

TEST_F(Particles, WorldParticlesStayWhereEmittedLocalOnesFollow) {
    ps->burstCount = 3;
    ps->startSpeed = 0;
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        SCOPED_TRACE(space == ParticleSpace::World ? "world" : "local");
        ps->transform()->SetPosition(Vector3(1, 0, 0));
        ps->simulationSpace = space;
        // Clears the previous round's particles, which were emitted in the other space.
        ps->Simulate(0);
        ps->Play();
        ps->transform()->SetPosition(Vector3(3, 0, 0));
        app.Step(0.01f);
        for (const Particle& p : ps->particles())
            EXPECT_NEAR(ps->WorldPosition(p).x, space == ParticleSpace::World ? 1 : 3, 1e-5);
    }
}

TEST_F(Particles, ShapesAimWhereTheySay) {
    ps->burstCount = 300;
    ps->startSpeed = 1;
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 20;
    ps->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // the cone turns with the system: +y becomes +z
    ps->Play();
    // Within 20 degrees of the axis at speed 1, the part along z is at least cos 20, about 0.94.
    for (const Particle& p : ps->particles()) EXPECT_GE(p.velocity.z, std::cos(20 * 3.14159265f / 180) - 1e-4f);
    ps->shape = ParticleShape::Sphere;
    ps->transform()->SetRotation(Quaternion::identity());
    ps->Simulate(0);
    ps->Play();
    int down = 0;
    for (const Particle& p : ps->particles()) down += p.velocity.y < 0 ? 1 : 0;
    // Even directions send about 150 of the 300 down; the wide bounds keep chance from failing the
    // test.
    EXPECT_GT(down, 100);
    EXPECT_LT(down, 200);
}

TEST_F(Particles, HeadlessRunsAgeParticlesAndDrawNothing) {
    // With a camera present, a quad count of zero can't be put down to the lack of one.
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition(Vector3(0, 0, -2));
    eye->AddComponent<Camera>();
    ps->burstCount = 5;
    ps->Play();
    app.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_EQ(ParticleRenderer::lastQuadCount(), 0);
    EXPECT_NEAR(ps->particles()[0].age, 0.1f, 1e-5);
}

}  // namespace
