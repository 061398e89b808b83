#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

struct Relay : MonoBehaviour {
    std::vector<int> hits;
    void Hit(int index) { hits.push_back(index); }
};
const bool registered = [] {
    AnimationEvents::Register<Relay>("Hit", &Relay::Hit);
    return true;
}();

// "Swing" raises the arm forward and back, with events at its start and at 0.3; "Hold" keeps it up and
// lifts the body; "Rest" moves nothing but the body.
std::shared_ptr<AnimatorController> Controller() {
    return AnimatorController::FromJson(Json::parse(R"({
      "default": "Rest", "crossFade": 0.2,
      "clips": {
        "Rest": {"length": 1, "tracks": [{"path": "", "position": [[0, 0, 0, 0]]}]},
        "Swing": {"length": 0.4, "events": [{"time": 0, "function": "Hit", "int": 1}, {"time": 0.3, "function": "Hit", "int": 7}],
                  "tracks": [{"path": "Arm", "rotation": [[0, 0, 0, 0], [0.2, -90, 0, 0], [0.4, 0, 0, 0]]},
                             {"path": "Arm/Hand", "scale": [[0, 1, 1, 1], [0.4, 3, 1, 1]], "interpolation": "linear"}]},
        "Hold": {"length": 1, "crossFade": 0, "tracks": [{"path": "Arm", "rotation": [[0, -90, 0, 0]]},
                                                           {"path": "", "position": [[0, 0, 0.5, 0]]}]}
      },
      "parameters": [{"name": "Hold"}, {"name": "Swing"}]
    })"),
                                        "swing.controller.json");
}

struct PoseFixture : ::testing::Test {
    HeadlessApp app;
    GameObject* body = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    Animator* anim = nullptr;
    Relay* relay = nullptr;
    void SetUp() override {
        body = GameObject::Create("Body");
        body->transform()->SetLocalPosition(Vector3(5, 0, 0));  // the rest pose the offsets start from
        arm = GameObject::Create("Arm")->transform();
        arm->SetParent(body->transform(), false);
        arm->SetLocalPosition(Vector3(1, 2, 0));
        arm->SetLocalRotation(Quaternion::Euler(0, 0, 10));
        hand = GameObject::Create("Hand")->transform();
        hand->SetParent(arm, false);
        hand->SetLocalScale(Vector3(2, 2, 2));
        relay = body->AddComponent<Relay>();
        anim = body->AddComponent<Animator>();
        anim->_Controller = Controller();
        app.Step(0.001f);  // binds the parts at rest
    }
    // The arm's x rotation offset from its rest pose, in degrees.
    float ArmPitch() const {
        Quaternion offset = Quaternion::Inverse(Quaternion::Euler(0, 0, 10)) * arm->localRotation();
        float x = offset.eulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
};

TEST_F(PoseFixture, TracksPoseThePartsFromTheirRestPose) {
    anim->SetBool("Swing", true);
    app.Step(0.1f);  // blending in: 0.1 of 0.2 s
    app.Step(0.1f);
    EXPECT_NEAR(anim->blendWeight(), 1, 1e-6);
    // At the key: the full swing; the rest rotation is kept under it.
    EXPECT_NEAR(ArmPitch(), -90, 0.1);
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-6);
    EXPECT_NEAR(hand->localScale().x, 2 * 2, 1e-4);  // linear scale track halfway: x1 -> x3
    EXPECT_NEAR(hand->localScale().y, 2, 1e-6);
    app.Step(0.1f);
    // Between keys the ease is symmetric: half way down.
    EXPECT_NEAR(ArmPitch(), -45, 0.5);
    EXPECT_NEAR(body->transform()->localPosition().x, 5, 1e-6);  // untouched by this clip
}

TEST_F(PoseFixture, CrossFadeBlendsFromTheShownPoseAndPartsWithoutATrackGoBackToRest) {
    anim->SetBool("Hold", true);  // no fade into Hold
    app.Step(0.02f);
    EXPECT_NEAR(ArmPitch(), -90, 0.1);
    EXPECT_NEAR(body->transform()->localPosition().y, 0.5f, 1e-5);
    anim->SetBool("Hold", false);  // to Rest over 0.2 s
    app.Step(0.1f);
    EXPECT_NEAR(anim->blendWeight(), 0.5f, 1e-4);
    EXPECT_NEAR(ArmPitch(), -45, 0.5);
    EXPECT_NEAR(body->transform()->localPosition().y, 0.25f, 1e-4);
    app.Step(0.1f);
    EXPECT_NEAR(ArmPitch(), 0, 0.1);
    EXPECT_NEAR(body->transform()->localPosition().y, 0, 1e-5);
    EXPECT_NEAR(body->transform()->localPosition().x, 5, 1e-6);
    EXPECT_EQ(anim->Part("Arm"), arm);
    EXPECT_EQ(anim->Part("Arm/Hand"), hand);
    EXPECT_EQ(anim->Part("Leg"), nullptr);
}

TEST_F(PoseFixture, EventsFireOncePerLoopAndNeverForALeftOrSkippedClip) {
    anim->SetBool("Swing", true);
    app.RunFor(0.99f, 0.01f);  // loops start at 0, 0.4, 0.8; hit frames at 0.3 and 0.7
    EXPECT_EQ(relay->hits, (std::vector<int>{1, 7, 1, 7, 1}));
    app.Step(0.4f);  // one big step across a hit frame and a loop start: each fires once
    EXPECT_EQ(relay->hits, (std::vector<int>{1, 7, 1, 7, 1, 7, 1}));
    // Leaving: the old clip's next hit frame never comes, even while its pose fades out.
    anim->SetBool("Swing", false);
    app.RunFor(0.5f, 0.02f);
    EXPECT_EQ(relay->hits.size(), 7u);
    // Swing asked and replaced before a frame ran: it is skipped, its start event too.
    anim->SetBool("Swing", true);
    anim->SetBool("Hold", true);
    app.RunFor(0.5f, 0.02f);
    EXPECT_EQ(relay->hits.size(), 7u);
    EXPECT_EQ(anim->currentClip(), "Hold");
}

TEST_F(PoseFixture, APoseThatHoldsStillIsNotWrittenAgainUnlessThePartWasMoved) {
    // Hold's keys never change and Hand has no track in it: after the switch, nothing moves.
    anim->SetBool("Hold", true);
    app.Step(0.02f);
    app.Step(0.02f);
    const std::uint64_t armStamp = arm->changeStamp(), handStamp = hand->changeStamp();
    app.RunFor(0.5f, 0.02f);
    EXPECT_EQ(arm->changeStamp(), armStamp);
    EXPECT_EQ(hand->changeStamp(), handStamp);
    // Something else turns the arm and shrinks the hand: the pose puts both back.
    arm->SetLocalRotation(Quaternion::identity());
    hand->SetLocalScale(Vector3(2, 2, 2.0001f));
    app.Step(0.02f);
    EXPECT_NEAR(ArmPitch(), -90, 0.1);
    EXPECT_EQ(hand->localScale().z, 2);
    // A clip that moves is written every frame, also where its time stands still again.
    anim->SetBool("Hold", false);
    anim->SetBool("Swing", true);
    app.RunFor(0.3f, 0.02f);
    const float pitch = ArmPitch();
    anim->speed = 0;
    const std::uint64_t held = arm->changeStamp();
    app.RunFor(0.1f, 0.02f);
    EXPECT_EQ(arm->changeStamp(), held);
    EXPECT_EQ(ArmPitch(), pitch);
    anim->speed = 1;
    app.Step(0.02f);
    EXPECT_GT(arm->changeStamp(), held);
}

TEST(PoseTrackJson, BadTracksNameFileAndPath) {
    const struct {
        const char* tracks;
        const char* expect;
    } cases[] = {
        {R"([{"rotation": [[0, 1, 2, 3]]}])", "/clips/A/tracks/0/path: a track needs the \"path\""},
        {R"([{"path": "Arm"}])", "/clips/A/tracks/0: a track moves a \"position\""},
        {R"([{"path": "Arm", "rotation": [[0, 1, 2]]}])", "/clips/A/tracks/0/rotation/0: a key is [time, x, y, z]"},
        {R"([{"path": "Arm", "rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}])", "/rotation/1/0: keys must rise in time"},
        {R"([{"path": "Arm", "scale": [[2, 1, 1, 1]]}])", "/scale/0/0: the key lies outside the clip's length"},
        {R"([{"path": "Arm", "position": [[0, 0, 0, 0]], "interpolation": "cubic"}])",
         "/interpolation: expected \"ease\""},
        {R"([{"path": "Arm", "position": [[0, 0, 0, 0]]}, {"path": "Arm", "scale": [[0, 1, 1, 1]]}])",
         "/clips/A/tracks/1/path: a second track for \"Arm\""},
        {R"([{"path": "Arm", "rotaton": [[0, 0, 0, 0]]}])", "/clips/A/tracks/0/rotaton: unknown field"},
    };
    for (const auto& c : cases) {
        std::string err;
        try {
            AnimatorController::FromJson(
                Json::parse(std::string(R"({"clips": {"A": {"length": 1, "tracks": )") + c.tracks + "}}}"),
                "body.controller.json");
        } catch (const ContentException& e) {
            err = e.what();
        }
        EXPECT_NE(err.find("body.controller.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.tracks << " -> " << err;
    }
}

// The shipped body and its controller: every move a fight needs, and each reads on screen.
struct GangsterBody : ::testing::Test {
    HeadlessApp app;
    GameObject* body = nullptr;
    Animator* anim = nullptr;
    std::vector<std::string> warnings;
    int token = 0;
    void SetUp() override {
        Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
        Resources::ClearCache();
        token = Log::Subscribe([this](const LogMessage& m) {
            if (m.type != LogType::Info) warnings.push_back(m.text);
        });
        auto prefab = Resources::Load<Prefab>("Prefabs/Game/GangsterBody");
        ASSERT_TRUE(prefab);
        body = Instantiate(*prefab);
        anim = body->transform()->Find("Rig")->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        app.Step(0.001f);
    }
    void TearDown() override {
        Log::Unsubscribe(token);
        Application::SetDataPath("");
        Resources::ClearCache();
    }
    // Plays a parameter's clip for a while (the fade done) and returns where a part is.
    Vector3 At(const char* param, float seconds, const char* part) {
        for (const auto& [p, clip] : anim->_Controller->parameters()) anim->SetBool(p, false);
        if (*param) anim->SetBool(param, true);
        app.RunFor(seconds, 0.01f);
        return body->transform()->Find(part)->position();
    }
};

TEST_F(GangsterBody, EveryFightMoveIsThereAndReadsOnScreen) {
    EXPECT_TRUE(warnings.empty()) << warnings.front();  // every part of every track is bound
    const AnimatorController& c = *anim->_Controller;
    for (const char* clip : {"Idle", "Run", "Walk", "Punch", "Knife", "Shoot", "Cheer", "Die", "Injured"})
        EXPECT_NE(c.Clip(clip), nullptr) << clip;
    // The attack clips' hit frames name the hit kind: 0 punch, 1 knife, 2 gun.
    const struct {
        const char* clip;
        int kind;
    } hits[] = {{"Punch", 0}, {"Knife", 1}, {"Shoot", 2}};
    for (const auto& h : hits) {
        ASSERT_EQ(c.Clip(h.clip)->events.size(), 1u) << h.clip;
        EXPECT_EQ(c.Clip(h.clip)->events[0].function, "InvokeParticle");
        EXPECT_EQ(c.Clip(h.clip)->events[0].intParameter, h.kind);
    }
    const Vector3 restHand = At("", 1.0f, "Rig/ArmR/HandR");
    const Vector3 restHead = At("", 0.0f, "Rig/Head");
    // The body faces +z: a punch at its hit frame (0.2 s) throws the hand well forward.
    EXPECT_GT(At("Punch", 0.2f + 0.5f, "Rig/ArmR/HandR").z - restHand.z, 0.02f);
    // Aiming holds the gun hand forward at shoulder height.
    const Vector3 aim = At("Shoot", 0.6f, "Rig/ArmR/HandR");
    EXPECT_GT(aim.z - restHand.z, 0.02f);
    EXPECT_GT(aim.y, restHand.y + 0.015f);
    // Cheering raises the hands over the head.
    EXPECT_GT(At("Cheering", 0.6f, "Rig/ArmR/HandR").y, restHead.y);
    // A flinch knocks the head back; falling down brings it near the ground and keeps it there.
    EXPECT_LT(At("Injured", 0.56f, "Rig/Head").z, restHead.z - 0.004f);
    EXPECT_LT(At("Die", 1.2f, "Rig/Head").y, 0.03f);
    app.RunFor(1.0f, 0.05f);
    EXPECT_LT(body->transform()->Find("Rig/Head")->position().y, 0.03f);
    // Running swings the legs one way, then the other.
    const float a = At("Running", 0.4f, "Rig/LegL/LegLMesh").z;
    app.RunFor(0.2f, 0.01f);
    const float b = body->transform()->Find("Rig/LegL/LegLMesh")->position().z;
    EXPECT_GT(std::abs(a - b), 0.01f);
}

}  // namespace
