/*
 * Checks how an AnimationCurve is read from JSON, written back and carried by a component. Most
 * tests call FieldIO directly through Read or ErrorOf, which supply a fixed file name and field
 * path, so the wording of an error can be matched. The last test takes the whole route instead:
 * prefab text, a registered component, an instance and a clone of that instance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"

using namespace engine;

namespace {

// The default curve falls from 1 to 0.5, unlike the curve in the prefab test, so a default left in
// place would show there.
struct Fader : MonoBehaviour {
    AnimationCurve _AlphaCurve = AnimationCurve::Linear(0, 1, 1, 0.5f);
    template <class V>
    void Reflect(V& v) {
        v("_AlphaCurve", _AlphaCurve);
    }
};

AnimationCurve Read(const std::string& text) {
    ReadContext ctx;
    ctx.file = "Fader.json";
    AnimationCurve c;
    FieldIO<AnimationCurve>::Read(c, Json::parse(text), ctx, "/_AlphaCurve");
    return c;
}

// Returns an empty string when the text reads without error, so a bad curve that is accepted fails
// the searches for the file name and the message.
std::string ErrorOf(const std::string& text) {
    try {
        Read(text);
    } catch (const ContentException& e) {
        return e.what();
    }
    return "";
}

}  // namespace

ENGINE_REGISTER_COMPONENT(Fader)

TEST(CurveField, KeyFormsWrapModesAndSmoothTangents) {
    // The keys are given out of time order and in both forms, object and array. Sorted, they are
    // (0, 1) and (1, 0.5), so the middle is 0.75.
    AnimationCurve c = Read(R"({"keys": [{"time": 1, "value": 0.5}, [0, 1]], "postWrapMode": "PingPong"})");
    ASSERT_EQ(c.length(), 2);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6);  // two keys without tangents: a straight line
    // With PingPong, 1.5 folds back to 0.5 and gives the same 0.75.
    EXPECT_NEAR(c.Evaluate(1.5f), 0.75f, 1e-6);  // back and forth after the end
    EXPECT_EQ(c.preWrapMode, WrapMode::Clamp);
    // JSON has no literal for infinity, so it is spelled as a string. An infinite out tangent
    // holds the first key's value until the next key, hence 0 at 0.9.
    AnimationCurve stepped = Read(R"([[0, 0, 0, "Infinity"], [1, 1, 0, 0]])");
    EXPECT_EQ(stepped.Evaluate(0.9f), 0);
    // Explicit tangents on one key, smooth ones on the others.
    AnimationCurve mixed = Read(R"([[0, 0], [1, 1, 5, 5], [2, 0]])");
    EXPECT_EQ(mixed.keys()[1].outTangent, 5);
    // Key 0 has a neighbour on one side, so its smooth tangent is the slope to it: (1 - 0) / (1 -
    // 0) = 1.
    EXPECT_EQ(mixed.keys()[0].outTangent, 1);
}

TEST(CurveField, WriteReadsBackTheSameCurve) {
    // The comparisons below are exact, so times such as 0.4f and the infinite tangent must survive
    // the trip through text without any loss.
    AnimationCurve c({Keyframe(0, 0, 0, 2), Keyframe(0.4f, 1, -1, INFINITY), Keyframe(1, 0.2f, 0, 0)});
    c.postWrapMode = WrapMode::Loop;
    WriteContext w;
    AnimationCurve back = Read(FieldIO<AnimationCurve>::Write(c, w).dump());
    ASSERT_EQ(back.length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.keys()[i].time, c.keys()[i].time);
        EXPECT_EQ(back.keys()[i].value, c.keys()[i].value);
        EXPECT_EQ(back.keys()[i].inTangent, c.keys()[i].inTangent);
        EXPECT_EQ(back.keys()[i].outTangent, c.keys()[i].outTangent);
    }
    EXPECT_EQ(back.postWrapMode, WrapMode::Loop);
}

TEST(CurveField, BadCurvesNameTheFileAndPath) {
    const struct {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"keys": 3})", "/_AlphaCurve/keys: expected an array of curve keys"},
        {R"([[0]])", "/_AlphaCurve/0: a key is [time, value]"},
        {R"([[0, 1], [0, 2]])", "/_AlphaCurve/1: two keys at the same time"},
        {R"({"keys": [], "postWrapMode": "Bounce"})", "/_AlphaCurve/postWrapMode: unknown wrap mode"},
        {R"([{"time": 0, "value": 1, "inTangent": 0}])", "/_AlphaCurve/0: a key sets both tangents or neither"},
        {R"({"keys": [], "loop": true})", "/_AlphaCurve/loop: unknown field"},
        {R"([["a", 1]])", "/_AlphaCurve/0/0: expected a time"},
    };
    for (const auto& k : cases) {
        const std::string err = ErrorOf(k.text);
        EXPECT_NE(err.find("Fader.json"), std::string::npos) << err;
        EXPECT_NE(err.find(k.expect), std::string::npos) << k.text << " -> " << err;
    }
}

TEST(CurveField, PrefabSetsAComponentCurve) {
    HeadlessApp app;
    auto prefab =
        Prefab::FromText("Prefabs/Fader", "Fader.json",
                         R"({"name": "F", "components": [{"type": "Fader", "_AlphaCurve": [[0, 0.25], [2, 1]]}]})");
    GameObject* go = Instantiate(*prefab);
    auto* f = go->GetComponent<Fader>();
    ASSERT_NE(f, nullptr);
    // Between (0, 0.25) and (2, 1) the slope is 0.375, so time 1 gives 0.625; the default curve
    // would give 0.5.
    EXPECT_NEAR(f->_AlphaCurve.Evaluate(1), 0.625f, 1e-6);
    // A clone keeps the curve.
    EXPECT_NEAR(Instantiate(go)->GetComponent<Fader>()->_AlphaCurve.Evaluate(2), 1, 1e-6);
}
