/*
 * Checks how a Material resolves property reads, copies its values, loads from JSON and gets
 * cloned by a MeshRenderer. A read looks first at what was set on the material, then at the
 * shader's default, and ends at zero or null, while HasProperty tells a known property from an
 * unknown one. Copying moves property values between materials but leaves the target's shader
 * alone. The renderer test builds on that separation: asking for a slot's own material swaps a
 * copy into the slot, so edits don't reach other renderers that share the original.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// Uses EXPECT rather than ASSERT so that one wrong channel doesn't hide the other three. The
// comparison allows a few units of float rounding, so literals such as 0.1f can be passed as they
// are.
void ExpectColor(const Color& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST(Material, UnsetPropertiesReadAsShaderDefaultsOrZero) {
    Material m("Standard");
    EXPECT_TRUE(m.HasProperty("_AlbedoColor"));
    EXPECT_TRUE(m.HasProperty("_RimColor"));
    EXPECT_TRUE(m.HasProperty("_StencilComp"));
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    ExpectColor(m.GetColor("_AlbedoColor"), 1, 1, 1, 1);
    // This zero is the shader's own default, while the zero for _Nothing on the next line is the
    // fallback for an unknown name. The two reads look the same; HasProperty is what separates
    // them.
    ExpectColor(m.GetColor("_RimColor"), 0, 0, 0, 0);
    ExpectColor(m.GetColor("_Nothing"), 0, 0, 0, 0);
    EXPECT_EQ(m.GetInt("_StencilComp"), 8);
    EXPECT_FLOAT_EQ(m.GetFloat("_Nothing"), 0);
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    // The shader decides which properties exist: the rim that Standard has is absent here. The
    // render queue also comes from the shader when nothing sets it.
    Material unlit("Unlit");
    EXPECT_FALSE(unlit.HasProperty("_RimColor"));
    EXPECT_EQ(unlit.renderQueue(), 2000);
    EXPECT_EQ(Material("Transparent").renderQueue(), 3000);
}

TEST(Material, UnknownShaderFallsBackToDefaultWithAWarning) {
    std::vector<std::string> warnings;
    // The callback holds a reference to the local vector, so it must be unsubscribed before the
    // test returns. That happens ahead of the ASSERT below, which can leave the function early.
    int token = Log::Subscribe([&](const LogMessage& m) {
        if (m.type == LogType::Warning) warnings.push_back(m.text);
    });
    // Stderr is muted just around the constructor, to keep the expected warning out of the test
    // output. Subscribers still receive the message.
    Log::SetStderrEnabled(false);
    Material m("No/Such");
    Log::SetStderrEnabled(true);
    Log::Unsubscribe(token);
    EXPECT_EQ(m.shaderName(), "Standard");
    // Has to be fatal, because the next line indexes the first warning. Exactly one also means the
    // fallback doesn't warn twice.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("No/Such"), std::string::npos);
}

TEST(Material, SetAndGetEveryKindAndIntFloatCrossRead) {
    Material m;
    m.SetColor("_RimColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    m.SetFloat("_RimPower", 2.5f);
    m.SetInt("_StencilComp", 3);
    ExpectColor(m.GetColor("_RimColor"), 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(m.GetFloat("_RimPower"), 2.5f);
    EXPECT_EQ(m.GetInt("_StencilComp"), 3);
    // Numbers can be read as either kind: the int 3 comes back as 3.0, and the float 2.5 comes
    // back as the int 2.
    EXPECT_FLOAT_EQ(m.GetFloat("_StencilComp"), 3.0f);
    EXPECT_EQ(m.GetInt("_RimPower"), 2);
    // The overload without a name sets the main colour, the one that color() reads.
    m.SetColor(Color::red());
    ExpectColor(m.color(), 1, 0, 0, 1);
}

TEST(Material, CopyPropertiesTakesEverythingButTheShader) {
    Material source("Standard");
    source.SetColor("_AlbedoColor", Color(0.5f, 0.6f, 0.7f, 1));
    source.SetFloat("_RimPower", 5);
    source.SetInt("_Stencil", 2);
    Material target("Unlit");
    target.SetColor("_Old", Color::green());
    // Replaces the target's whole property set instead of merging into it, which is why _Old is
    // gone afterwards.
    target.CopyPropertiesFromMaterial(source);
    EXPECT_EQ(target.shaderName(), "Unlit");
    ExpectColor(target.GetColor("_AlbedoColor"), 0.5f, 0.6f, 0.7f, 1);
    EXPECT_FLOAT_EQ(target.GetFloat("_RimPower"), 5);
    EXPECT_EQ(target.GetInt("_Stencil"), 2);
    // What the source only had from its shader comes along too: the rim an unlit shader lacks.
    EXPECT_TRUE(target.HasProperty("_RimColor"));
    EXPECT_FALSE(target.HasProperty("_Old"));
    // Copies are values: changing one leaves the other.
    target.SetColor("_AlbedoColor", Color::black());
    ExpectColor(source.GetColor("_AlbedoColor"), 0.5f, 0.6f, 0.7f, 1);
}

// The death flash recipe: a fresh material with the base shader takes the properties, gets the
// rim alpha changed, and is copied back.
TEST(Material, RimAlphaFlashRoundTripKeepsOtherProperties) {
    Material base("Standard");
    Material skin("Standard");
    skin.SetColor("_AlbedoColor", Color(0.9f, 0.7f, 0.6f, 1));
    skin.SetColor("_RimColor", Color(1, 0.2f, 0.2f, 0));
    // Built from the shader object of another material, not from a shader name, so no lookup by
    // name is involved.
    Material work(base.shader());
    // The copy must come before the rim is edited. Done after SetColor, it would overwrite the new
    // alpha of 1 with the skin's 0.
    work.CopyPropertiesFromMaterial(skin);
    Color rim = skin.GetColor("_RimColor");
    rim.a = 1;
    work.SetColor("_RimColor", rim);
    // Since this replaces all of skin's properties, the albedo survives only because work received
    // it in the first copy.
    skin.CopyPropertiesFromMaterial(work);
    ExpectColor(skin.GetColor("_RimColor"), 1, 0.2f, 0.2f, 1);
    ExpectColor(skin.GetColor("_AlbedoColor"), 0.9f, 0.7f, 0.6f, 1);
}

TEST(Material, JsonAssetFormAndItsErrors) {
    // The first argument names the asset and is what a ContentException later reports as its file;
    // the second is the JSON text itself. Values are grouped by kind, and a colour is an array of
    // four channels.
    auto m = Material::FromJson("Materials/Homie.json",
                                R"({"shader": "Transparent", "colors": {"_AlbedoColor": [1, 0.5, 0, 0.5]},
                                    "floats": {"_RimPower": 4}, "ints": {"_StencilComp": 3}})");
    EXPECT_EQ(m->shaderName(), "Transparent");
    ExpectColor(m->GetColor("_AlbedoColor"), 1, 0.5f, 0, 0.5f);
    EXPECT_FLOAT_EQ(m->GetFloat("_RimPower"), 4);
    EXPECT_EQ(m->GetInt("_StencilComp"), 3);
    // A texture by its image resource: a sign's face is drawn from it.
    auto signed_ = Material::FromJson(
        "Materials/Sign.json", R"({"shader": "Unlit", "textures": {"_MainTex": {"asset": "Atlas/CommonAtlas"}}})");
    // Stops the test here if the image didn't load, as the next line dereferences the texture.
    ASSERT_TRUE(signed_->mainTexture());
    EXPECT_GT(signed_->mainTexture()->width(), 0);

    // Each case pairs a bad document with the JSON path that the error message must contain.
    // Errors inside a section point at the entry, an unknown section at its key, and a document
    // that isn't an object or can't be parsed at the root.
    struct Case {
        const char* text;
        const char* path;
    } cases[] = {
        {R"({"shader": "Nope"})", "/shader"},
        {R"({"colors": {"_RimColor": "red"}})", "/colors/_RimColor"},
        {R"({"floats": {"_RimPower": "x"}})", "/floats/_RimPower"},
        {R"({"colour": {}})", "/colour"},
        {R"({"textures": {"_MainTex": {"asset": "Nowhere/Missing"}}})", "/textures/_MainTex"},
        {R"({"textures": {"_MainTex": "Atlas/CommonAtlas"}})", "/textures/_MainTex"},
        {R"({"textures": 3})", "/textures"},
        {R"([1, 2])", "/"},
        {R"({"shader": )", "/"},
    };
    for (const Case& c : cases) {
        try {
            Material::FromJson("Materials/Broken.json", c.text);
            // Reached only when FromJson didn't throw. It records the failure and lets the loop go
            // on to the remaining cases.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ContentException& e) {
            EXPECT_EQ(e.file(), "Materials/Broken.json") << c.text;
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

TEST(MeshRendererMaterials, InstanceIsMadeOnceAndLeavesTheSharedMaterial) {
    // Declared first, so it is destroyed last, after the shared pointers below have let go of
    // their materials.
    HeadlessApp app;
    auto shared = std::make_shared<Material>("Standard");
    shared->name = "Homie";
    shared->SetColor("_RimColor", Color(1, 0, 0, 0));
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    // The same material fills both slots, so a copy made for slot 0 can be told from the untouched
    // slot 1.
    ra->SetSharedMaterials({shared, shared});
    rb->SetSharedMaterial(shared);

    // The first call clones the material in slot 0, adds the suffix to its name and stores the
    // clone in that slot. Later calls find the clone and return it.
    auto inst = ra->material();
    EXPECT_NE(inst, shared);
    EXPECT_EQ(inst->name, "Homie (Instance)");
    EXPECT_EQ(ra->material(), inst);              // made once
    EXPECT_EQ(ra->sharedMaterial(), inst);        // the renderer now uses its copy
    EXPECT_EQ(ra->sharedMaterials()[1], shared);  // other slots untouched until asked for
    // Raises the alpha on the clone only: the shared material keeps 0, and the second renderer
    // still points at it.
    inst->SetColor("_RimColor", Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(shared->GetColor("_RimColor").a, 0);
    EXPECT_EQ(rb->sharedMaterial(), shared);

    // Asks for every slot at once. Slot 0 already holds its clone and keeps it, slot 1 gets one
    // now, and a second call returns the same two pointers.
    auto all = ra->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], inst);
    EXPECT_NE(all[1], shared);
    EXPECT_EQ(ra->materials(), all);

    // A material handed over by the caller is used as it is.
    auto mine = std::make_shared<Material>("Unlit");
    rb->SetMaterial(mine);
    EXPECT_EQ(rb->material(), mine);
}

}  // namespace
