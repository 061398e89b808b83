/*
 * Steps an Animator through HeadlessApp and checks which clip its boolean parameters pick and
 * which events reach a component on the same GameObject. The controller comes from inline JSON,
 * and HitRelay notes each event's integer in firing order, so the tests can compare the whole
 * sequence. Two further tests cover the error for a parameter that names a missing clip and the
 * life of a particle burst.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/app/HeadlessApp.h"

using namespace engine;

namespace {

struct HitRelay : MonoBehaviour {
    std::vector<int> hits;
    void InvokeParticle(int index) { hits.push_back(index); }
};

// The bool exists only so that the registration runs during static initialization, before any test
// loads a controller naming the function.
const bool registered = [] {
    AnimationEvents::Register<HitRelay>("InvokeParticle", &HitRelay::InvokeParticle);
    return true;
}();

std::shared_ptr<AnimatorController> Controller() {
    return AnimatorController::FromJson(Json::parse(R"({
      "default": "Idle",
      "clips": {
        "Idle": {"length": 1.0},
        "Punch": {"length": 0.5, "events": [{"time": 0.2, "function": "InvokeParticle", "int": 1}]},
        "Die": {"length": 0.4, "loop": false, "events": [{"time": 0.0, "function": "InvokeParticle", "int": 9}]}
      },
      "parameters": [{"name": "Die"}, {"name": "Punch"}]
    })"),
                                        "test.controller.json");
}

TEST(AnimatorTest, BooleanParametersPickClipsAndEventsFireAtHitFrames) {
    HeadlessApp app;
    GameObject* go = GameObject::Create("Homie");
    auto* relay = go->AddComponent<HitRelay>();
    auto* anim = go->AddComponent<Animator>();
    anim->_Controller = Controller();
    anim->SetBool("Punch", true);
    EXPECT_EQ(anim->currentClip(), "Punch");
    // The third loop starts at 1.0 s and its hit would come at 1.2 s, so exactly two are expected.
    app.RunFor(1.1f, 0.05f);  // hit frames at 0.2 and 0.7 s
    EXPECT_EQ(relay->hits, (std::vector<int>{1, 1}));
    anim->SetBool("Die", true);  // earlier in the controller's order: wins over Punch
    EXPECT_EQ(anim->currentClip(), "Die");
    // Long enough for a 0.4 s clip to start three times if it looped.
    app.RunFor(1.0f, 0.05f);
    EXPECT_EQ(relay->hits.back(), 9);
    EXPECT_EQ(std::count(relay->hits.begin(), relay->hits.end(), 9), 1);  // no loop
    anim->SetBool("Die", false);
    anim->SetBool("Punch", false);
    EXPECT_EQ(anim->currentClip(), "Idle");
}

TEST(AnimatorTest, BrokenControllerNamesFileAndPath) {
    try {
        AnimatorController::FromJson(Json::parse(R"({"clips": {}, "parameters": [{"name": "Run", "clip": "Nope"}]})"),
                                     "homie.json");
        // Reached only when FromJson accepts the missing clip.
        FAIL();
    } catch (const ContentException& e) {
        EXPECT_NE(std::string(e.what()).find("homie.json: /parameters/0/clip"), std::string::npos) << e.what();
    }
}

TEST(ParticleSystemTest, BurstLivesItsLifetimeAndSimulateRestarts) {
    HeadlessApp app;
    auto* ps = GameObject::Create("Hit")->AddComponent<ParticleSystem>();
    ps->burstCount = 8;
    ps->startLifetime = 0.3f;
    ps->duration = 0.2f;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 8);
    // 0.24 s lies past the 0.2 s duration but within the 0.3 s lifetime: emission is over, the
    // particles are not.
    app.RunFor(0.24f, 0.02f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    app.RunFor(0.2f, 0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Simulate(0);
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 8);
}

}  // namespace
