/*
 * Checks which renderers each camera draws and in what order, and how cameras convert between
 * world and screen positions. The drawing tests build a scene with the fixture's helpers, run one
 * frame through the headless app and compare the renderer's list of draws with the expected ids.
 * Those lists are compared in sequence, so a right set of draws in the wrong order fails too. The
 * projection tests need no frame: they set the camera's fields and transform and ask it directly.
 * Screen numbers assume a display of 540 x 960 with y growing upwards.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Display.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/RecordedDraws.h"

using namespace engine;

namespace {

class CameraTest : public rendertest::RecordedDraws {
protected:
    // The default mask of -1 has all 32 bits set, so such a camera sees every layer. At z = -10
    // with no rotation it looks along +z, towards the origin where most tests place their objects.
    Camera* MakeCamera(const std::string& name, float depth, int mask = -1) {
        GameObject* go = GameObject::Create(name);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        cam->cullingMask = mask;
        go->transform()->SetPosition(Vector3(0, 0, -10));
        return cam;
    }
    // Gives each renderer a material of its own, so two renderers made here never share one even
    // when their shader is the same.
    MeshRenderer* MakeRenderer(const std::string& name, int layer, const Vector3& pos,
                               const char* shader = "Standard") {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetPrimitive("Cube");
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<Material>(shader));
        return r;
    }
    // (camera, renderer) pairs drawn in the last frame.
    std::vector<std::pair<int, int>> Draws() {
        std::vector<std::pair<int, int>> out;
        for (const auto& d : Renderer::lastFrameDraws()) out.emplace_back(d.cameraId, d.rendererId);
        return out;
    }

    HeadlessApp app;
};

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera* all = MakeCamera("All", 0);
    // 1 << 5 sets only bit 5, the layer the Hud object is put on.
    Camera* ui = MakeCamera("UI", 1, 1 << 5);
    Camera* none = MakeCamera("None", 2, 0);
    MeshRenderer* world = MakeRenderer("World", 0, Vector3::zero());
    MeshRenderer* hud = MakeRenderer("Hud", 5, Vector3::zero());
    app.Step();
    // "All" draws both objects, "UI" only the one on layer 5, and "None", whose mask is 0, adds no
    // pair, which makes the three draw calls counted below. The pairs are grouped by camera in
    // depth order, 0 before 1.
    const std::vector<std::pair<int, int>> want = {{all->GetInstanceID(), world->GetInstanceID()},
                                                   {all->GetInstanceID(), hud->GetInstanceID()},
                                                   {ui->GetInstanceID(), hud->GetInstanceID()}};
    EXPECT_EQ(Draws(), want);
    EXPECT_FALSE(none->SeesLayer(0));
    EXPECT_TRUE(ui->SeesLayer(5));
    EXPECT_FALSE(ui->SeesLayer(31));
    // Layers run from 0 to 31. Even a mask with every bit set must answer false for 32, which has
    // no bit in the mask.
    EXPECT_FALSE(all->SeesLayer(32));
    EXPECT_EQ(Renderer::lastFrameDrawCalls(), 3);
}

TEST_F(CameraTest, CamerasDrawInDepthOrderAndDisabledOnesNot) {
    // The cameras are made in the order 5, -1, 0, 3 so that creation order differs from depth
    // order. Without the disabled one at 3, the frame must run -1, 0, 5.
    Camera* late = MakeCamera("Late", 5);
    Camera* early = MakeCamera("Early", -1);
    Camera* mid = MakeCamera("Mid", 0);
    Camera* off = MakeCamera("Off", 3);
    off->SetEnabled(false);
    MakeRenderer("Thing", 0, Vector3::zero());
    app.Step();
    std::vector<int> order;
    // One object seen by every camera gives one draw per camera, so the camera ids alone spell out
    // the order.
    for (auto [c, r] : Draws()) order.push_back(c);
    EXPECT_EQ(order, (std::vector<int>{early->GetInstanceID(), mid->GetInstanceID(), late->GetInstanceID()}));
    const auto cams = Camera::allCameras();
    EXPECT_EQ(cams.size(), 3u);
    EXPECT_EQ(cams.front(), early);
    // Deactivating the object must take its camera out of the count just as disabling the
    // component did, which brings three down to two.
    late->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

TEST_F(CameraTest, DisabledRenderersInactiveObjectsAndMissingMeshesAreSkipped) {
    Camera* cam = MakeCamera("Cam", 0);
    MeshRenderer* shown = MakeRenderer("Shown", 0, Vector3::zero());
    MakeRenderer("Off", 0, Vector3::zero())->SetEnabled(false);
    MakeRenderer("Hidden", 0, Vector3::zero())->gameObject()->SetActive(false);
    MeshRenderer* noMesh = MakeRenderer("NoMesh", 0, Vector3::zero());
    // "Teapot" names no known primitive, so this renderer has a material but no mesh to draw.
    noMesh->GetComponent<MeshFilter>()->SetPrimitive("Teapot");
    MeshRenderer* noMat = MakeRenderer("NoMaterial", 0, Vector3::zero());
    // The opposite gap: a mesh but an empty material list. Draws are made per material, so there
    // are none.
    noMat->SetSharedMaterials({});
    app.Step();
    EXPECT_EQ(Draws(), (std::vector<std::pair<int, int>>{{cam->GetInstanceID(), shown->GetInstanceID()}}));
}

TEST_F(CameraTest, TransparentDrawsAfterOpaqueFarthestFirst) {
    Camera* cam = MakeCamera("Cam", 0);
    // Seen from z = -10, the near glass is 5 away, the solid cube 10 and the far glass 15. The
    // near glass is created first, so neither creation order nor nearest-first sorting gives the
    // expected result.
    MeshRenderer* nearGlass = MakeRenderer("NearGlass", 0, Vector3(0, 0, -5), "Transparent");
    MeshRenderer* farGlass = MakeRenderer("FarGlass", 0, Vector3(0, 0, 5), "Transparent");
    MeshRenderer* solid = MakeRenderer("Solid", 0, Vector3(0, 0, 0));
    app.Step();
    std::vector<int> order;
    for (auto [c, r] : Draws()) order.push_back(r);
    EXPECT_EQ(order, (std::vector<int>{solid->GetInstanceID(), farGlass->GetInstanceID(), nearGlass->GetInstanceID()}));
    // Moving the camera behind them flips the transparent order.
    cam->transform()->SetPosition(Vector3(0, 0, 20));
    // From z = 20, turned to look along -z, the glass at z = -5 is now 25 away and the one at z =
    // 5 only 15. The names no longer match the distances, and the solid cube still comes first.
    cam->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    app.Step();
    order.clear();
    for (auto [c, r] : Draws()) order.push_back(r);
    EXPECT_EQ(order, (std::vector<int>{solid->GetInstanceID(), nearGlass->GetInstanceID(), farGlass->GetInstanceID()}));
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera("Other", 0);
    Camera* main = MakeCamera("Main", 1);
    // Two enabled cameras exist by now, but neither carries the tag, and there is no fallback to
    // an untagged one.
    EXPECT_EQ(Camera::main(), nullptr);
    main->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

TEST_F(CameraTest, WorldToScreenAndRaysAgree) {
    Camera* cam = MakeCamera("Cam", 0);
    cam->transform()->SetPosition(Vector3(0, 1.1f, -0.9f));
    cam->transform()->SetRotation(Quaternion::Euler(50, 0, 0));
    cam->fieldOfView = 50;
    // A point straight ahead lands in the middle of the 540 x 960 screen.
    const Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 3;
    Vector3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 270, 1e-2);
    EXPECT_NEAR(s.y, 480, 1e-2);
    // The z of a screen point is the distance in front of the camera in world units, here the 3
    // used to build `ahead`.
    EXPECT_NEAR(s.z, 3, 1e-4);
    // Right in the world is right on screen; up is up.
    EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->right() * 0.5f).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->up() * 0.5f).y, 480);

    for (Vector3 world : {Vector3(0, 0, 0), Vector3(0.3f, 0, 0.5f), Vector3(-0.4f, 0.1f, 1.2f)}) {
        const Vector3 screen = cam->WorldToScreenPoint(world);
        const Ray ray = cam->ScreenPointToRay(screen);
        const Vector3 toPoint = world - ray.origin;
        // Projecting the point onto the ray gives the distance at which the ray passes closest to
        // it. If the ray is right, GetPoint at that distance is the point itself, wherever along
        // the line the ray starts.
        const float along = Vector3::Dot(toPoint, ray.direction);
        EXPECT_NEAR((ray.GetPoint(along) - world).magnitude(), 0, 1e-4) << world.x << "," << world.z;
        // The conversion back needs the z that WorldToScreenPoint returned, since x and y alone
        // only fix a line through the scene.
        const Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR((back - world).magnitude(), 0, 1e-3);
    }
    // The ray through the screen centre runs along the camera's forward axis.
    const Ray centre = cam->ScreenPointToRay(Vector3(270, 480, 0));
    EXPECT_NEAR(Vector3::Dot(centre.direction, cam->transform()->forward()), 1, 1e-5);
}

TEST_F(CameraTest, OrthographicAndViewportRect) {
    Camera* cam = MakeCamera("Cam", 0);
    cam->transform()->SetPosition(Vector3::zero());
    cam->orthographic = true;
    cam->orthographicSize = 2;
    cam->rect = Rect(0.5f, 0, 0.5f, 1);  // right half of the screen
    // The rect is in fractions of the target: 0.5 of 540 is 270 pixels wide, and the full height
    // stays 960.
    EXPECT_EQ(cam->pixelWidth(), 270);
    EXPECT_EQ(cam->pixelHeight(), 960);
    // Half height 2 maps to the top edge; x centres in the right half.
    Vector3 s = cam->WorldToScreenPoint(Vector3(0, 2, 5));
    // The right half spans x from 270 to 540, so its centre is 270 + 135 = 405. World y = 2 equals
    // the half height, which puts it on the top edge at 960.
    EXPECT_NEAR(s.x, 405, 1e-3);
    EXPECT_NEAR(s.y, 960, 1e-3);
    // Orthographic rays are parallel to forward.
    Ray r = cam->ScreenPointToRay(Vector3(300, 100, 0));
    EXPECT_NEAR(r.direction.z, 1, 1e-5);
    // A render texture target sets the pixel size.
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32);
    // The viewport rect still applies to the texture: half of its 64 pixels of width is 32, and
    // its full height is 32.
    EXPECT_EQ(cam->pixelWidth(), 32);
    EXPECT_EQ(cam->pixelHeight(), 32);
}

}  // namespace
