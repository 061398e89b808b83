// The renderer draws from its own dense list of what the renderers hold; these check that the
// list follows every change made after a renderer was first drawn, and what it leaves out.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/RecordedDraws.h"

using namespace engine;

namespace {

// Most of these tests call Renderer::RenderFrame() themselves to see the draws right after a
// change, without running a whole frame. The creation order test uses app.Step(), because it also
// needs the end of the frame, where destroyed objects are freed.
class DrawListTest : public rendertest::RecordedDraws {
protected:
    Camera* MakeCamera(int mask = -1) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition(Vector3(0, 0, -10));
        auto* cam = go->AddComponent<Camera>();
        cam->cullingMask = mask;
        return cam;
    }
    // Every renderer made here shares the fixture's one material, so renderers with the same mesh
    // can fall into one batch.
    MeshRenderer* MakeRenderer(const char* name, const Vector3& pos, const char* primitive = "Cube") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetPrimitive(primitive);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material);
        return r;
    }
    // The meshes the last frame drew for the renderer (one per material drawn).
    std::vector<const Mesh*> MeshesOf(const MeshRenderer* r) {
        std::vector<const Mesh*> out;
        // Each material slot drawn adds one entry, so an empty result means the renderer was
        // culled or skipped, and two entries mean it was drawn with two materials.
        for (const auto& d : Renderer::lastFrameDraws())
            if (d.rendererId == r->GetInstanceID()) out.push_back(d.mesh);
        return out;
    }
    std::vector<int> Order() {
        std::vector<int> out;
        for (const auto& d : Renderer::lastFrameDraws()) out.push_back(d.rendererId);
        return out;
    }

    HeadlessApp app;
    std::shared_ptr<Material> material = std::make_shared<Material>("Standard");
};

// Meshes are compared by address, so this relies on GetPrimitive handing out the same mesh for a
// name each time. The shared pointer is dropped here, so the mesh must also be kept alive
// elsewhere.
const Mesh* Primitive(const char* name) { return Mesh::GetPrimitive(name).get(); }

TEST_F(DrawListTest, ChangesAfterTheFirstFrameShowInTheNext) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer*)> change;
        std::vector<const Mesh*> drawn;
    } cases[] = {
        {"nothing", [](MeshRenderer*) {}, {Primitive("Cube")}},
        {"materials cleared", [](MeshRenderer* r) { r->SetSharedMaterials({}); }, {}},
        {"a second material",
         [&](MeshRenderer* r) {
             // The same material in two slots still counts twice, so the cube is expected two
             // times.
             r->SetSharedMaterials({material, material});
         },
         {Primitive("Cube"), Primitive("Cube")}},
        {"the material's own copy", [](MeshRenderer* r) { r->material(); }, {Primitive("Cube")}},
        {"a layer the camera does not see", [](MeshRenderer* r) { r->gameObject()->SetLayer(9); }, {}},
        {"another primitive",
         [](MeshRenderer* r) { r->GetComponent<MeshFilter>()->SetPrimitive("Sphere"); },
         {Primitive("Sphere")}},
        {"an unknown primitive", [](MeshRenderer* r) { r->GetComponent<MeshFilter>()->SetPrimitive("Teapot"); }, {}},
        {"a mesh set",
         [](MeshRenderer* r) { r->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::GetPrimitive("Capsule")); },
         {Primitive("Capsule")}},
        {"the filter destroyed", [](MeshRenderer* r) { Object::DestroyImmediate(r->GetComponent<MeshFilter>()); }, {}},
        {"a filter added after one was lost",
         [](MeshRenderer* r) {
             Object::DestroyImmediate(r->GetComponent<MeshFilter>());
             // This extra frame makes the renderer go through a draw without any filter. The
             // filter added next must then be noticed from that state, not just swapped in for the
             // old one before the list was looked at.
             Renderer::RenderFrame();
             r->gameObject()->AddComponent<MeshFilter>()->SetPrimitive("Sphere");
         },
         {Primitive("Sphere")}},
        // Destroy frees at the end of the frame; the renderer stops drawing at once.
        {"the object destroyed", [](MeshRenderer* r) { Object::Destroy(r->gameObject()); }, {}},
        {"the renderer destroyed", [](MeshRenderer* r) { Object::Destroy(r); }, {}},
        {"the renderer disabled", [](MeshRenderer* r) { r->SetEnabled(false); }, {}},
        {"the object deactivated", [](MeshRenderer* r) { r->gameObject()->SetActive(false); }, {}},
        {"beyond the far plane", [](MeshRenderer* r) { r->transform()->SetPosition(Vector3(0, 0, 2000)); }, {}},
        {"behind the camera", [](MeshRenderer* r) { r->transform()->SetPosition(Vector3(0, 0, -20)); }, {}},
        {"off to the side", [](MeshRenderer* r) { r->transform()->SetPosition(Vector3(40, 0, 0)); }, {}},
        {"under a parent that moves it out of view",
         [](MeshRenderer* r) {
             GameObject* parent = GameObject::Create("Parent");
             // Passing false keeps the local position, so the body follows its parent. Only the
             // parent's transform is moved afterwards, which checks that a change higher up the
             // hierarchy reaches the list.
             r->transform()->SetParent(parent->transform(), false);
             parent->transform()->SetPosition(Vector3(0, 40, 0));
         },
         {}},
    };
    for (const Case& c : cases) {
        // The mask holds every layer except 9, the one the layer case moves its object to.
        MakeCamera(~(1 << 9));
        MeshRenderer* r = MakeRenderer("Body", Vector3::zero());
        Renderer::RenderFrame();
        // The body has to be drawn once before the change, or the case would only test a
        // first-time entry and not an update of an existing one.
        ASSERT_EQ(MeshesOf(r), std::vector<const Mesh*>{Primitive("Cube")}) << c.what;
        c.change(r);
        Renderer::RenderFrame();
        EXPECT_EQ(MeshesOf(r), c.drawn) << c.what;
        // Clears the scene between cases. A camera left over from the previous case would draw the
        // next body a second time and double the expected meshes.
        Engine::Reset();
    }
}

TEST_F(DrawListTest, EachCameraCullsByItsOwnView) {
    // Cameras ten behind the origin looking along +z; a unit cube at `at` (the screen is
    // portrait, so its view is narrower than it is tall).
    struct Case {
        // The texture size sets the shape of the view. At 400 x 100 the aspect is 4, so with a
        // half height of 5 the orthographic view reaches 20 to each side and a cube at x = 15 is
        // in, while on the portrait screen the perspective view already misses one at x = 8.
        const char* what;
        bool orthographic;
        int textureWidth, textureHeight;  // 0: the screen
        Vector3 at;
        bool drawn;
    } cases[] = {
        {"screen: ahead", false, 0, 0, {0, 0, 0}, true},
        {"screen: past the side of a portrait view", false, 0, 0, {8, 0, 0}, false},
        {"screen: up where a portrait view reaches", false, 0, 0, {0, 5, 0}, true},
        {"wide texture: to the side", false, 400, 100, {15, 0, 0}, true},
        {"wide texture: above", false, 400, 100, {0, 7, 0}, false},
        {"orthographic: inside its half height", true, 0, 0, {0, 4, 30}, true},
        {"orthographic: above it", true, 0, 0, {0, 6, 30}, false},
        {"orthographic into a wide texture: far to the side", true, 400, 100, {15, 0, 0}, true},
        {"orthographic: behind it", true, 0, 0, {0, 0, -12}, false},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera();
        cam->orthographic = c.orthographic;
        // With a half height of 5, the cube at y = 4 spans 3.5 to 4.5 and is drawn, while the one
        // at y = 6 spans 5.5 to 6.5 and is culled. The one at z = -12 lies 2 behind the camera at
        // z = -10.
        cam->orthographicSize = 5;
        if (c.textureWidth > 0) cam->targetTexture = std::make_shared<RenderTexture>(c.textureWidth, c.textureHeight);
        MeshRenderer* r = MakeRenderer("Body", c.at);
        Renderer::RenderFrame();
        EXPECT_EQ(MeshesOf(r).size(), c.drawn ? 1u : 0u) << c.what;
        Engine::Reset();
    }
}

TEST_F(DrawListTest, SmallBodiesDrawTheirCoarserForm) {
    MakeCamera();
    const Mesh* fine = Primitive("LowSphere");
    // The test stops here if the primitive has no coarser form, since the expectation for the far
    // body would then compare against a null mesh.
    ASSERT_NE(fine->lod(), nullptr);
    // A unit sphere ten ahead spans tens of pixels; a hundred ahead, a few.
    MeshRenderer* nearBody = MakeRenderer("Near", Vector3(0, 0, 0), "LowSphere");
    MeshRenderer* farBody = MakeRenderer("Far", Vector3(0, 0, 90), "LowSphere");
    MeshRenderer* bigFarBody = MakeRenderer("BigFar", Vector3(0, 0, 90), "LowSphere");
    // Twenty times the size at a distance of 100 looks as big as a sphere of scale 2 at distance
    // 10, larger than the near body. It must keep the fine mesh, which shows that the choice
    // follows the size on screen and not the distance.
    bigFarBody->transform()->SetLocalScale(Vector3(20, 20, 20));
    Renderer::RenderFrame();
    EXPECT_EQ(MeshesOf(nearBody), std::vector<const Mesh*>{fine});
    EXPECT_EQ(MeshesOf(farBody), std::vector<const Mesh*>{fine->lod()});
    EXPECT_EQ(MeshesOf(bigFarBody), std::vector<const Mesh*>{fine});
}

TEST_F(DrawListTest, DrawOrderStaysTheCreationOrder) {
    // Same mesh, material and depth: one batch, drawn in the order the renderers were made,
    // also after the first went away and came back and one was destroyed.
    MakeCamera();
    MeshRenderer* a = MakeRenderer("A", Vector3(-2, 0, 0));
    MeshRenderer* b = MakeRenderer("B", Vector3(0, 0, 0));
    MeshRenderer* c = MakeRenderer("C", Vector3(2, 0, 0));
    MeshRenderer* d = MakeRenderer("D", Vector3(3, 0, 0));
    // The first renderer made is off when the list is first built, so it enters after the others.
    // Its place in the draw order must come from its creation and not from when it joined.
    a->SetEnabled(false);
    app.Step();
    EXPECT_EQ(Order(), (std::vector<int>{b->GetInstanceID(), c->GetInstanceID(), d->GetInstanceID()}));
    a->SetEnabled(true);
    // Falls in the same step as the return of `a`, so one frame has to handle an insertion at the
    // front and a removal in the middle together.
    Object::Destroy(c->gameObject());
    app.Step();
    EXPECT_EQ(Order(), (std::vector<int>{a->GetInstanceID(), b->GetInstanceID(), d->GetInstanceID()}));
    // The destroyed object was freed at the end of the previous step. This second frame checks
    // that the order also holds once it is really gone, not just left out of drawing.
    app.Step();
    EXPECT_EQ(Order(), (std::vector<int>{a->GetInstanceID(), b->GetInstanceID(), d->GetInstanceID()}));
    // The public list of renderers must agree with the draws: creation order, with `a` back in
    // first place and no entry for the destroyed one.
    EXPECT_EQ(MeshRenderer::allRenderers(), (std::vector<MeshRenderer*>{a, b, d}));
}

}  // namespace
