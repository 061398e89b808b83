// Pixel checks with the real GL backend. They need a display: without one the binary runs
// these cases again under xvfb-run; where neither exists they are skipped with a message.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/anim/ParticleSystem.h"
#include "engine/app/HeadlessApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

using namespace engine;

// The window system's libraries (D-Bus, X11, the GL driver) keep a few blocks they make while
// the window opens until exit; those are not ours to free.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define IGNORE_SYSTEM_LEAKS __lsan::ScopedDisabler ignoreSystemLeaks
#else
#define IGNORE_SYSTEM_LEAKS
#endif

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs this test binary's GL cases under a virtual display; true when they passed.
int RunUnderXvfb(const std::string& filter) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "STREETCREW_GL_CHILD=1 xvfb-run -a -s \"-screen 0 540x960x24\" '" + self +
                            "' --gtest_filter='" + filter + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Decides how a GL case runs here: true to run in this process.
bool NeedDisplay(const std::string& filter) {
    if (std::getenv("DISPLAY")) return true;
    if (std::getenv("STREETCREW_GL_CHILD")) return true;  // no display even under xvfb: fail below
    if (!HaveXvfb()) return false;
    EXPECT_EQ(RunUnderXvfb(filter), 0) << "GL case failed under xvfb-run; run it with a DISPLAY to see why";
    return false;
}

struct Rgba {
    int r, g, b, a;
};

Rgba PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop) {
    const std::size_t i = (static_cast<std::size_t>(yFromTop) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

class GLRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) return;
        try {
            IGNORE_SYSTEM_LEAKS;
            Display::Initialize(DisplayMode::Windowed, 96, 96, "GL test");
            ok_ = true;
        } catch (const InvalidOperationException& e) {
            GTEST_SKIP() << "no GL 3.3 window can be had: " << e.what();
        }
    }
    void TearDown() override {
        Engine::Reset();
        IGNORE_SYSTEM_LEAKS;
        Display::Shutdown();
    }
    MeshRenderer* Make(const char* primitive, const char* shader, const Color& albedo, const Vector3& pos,
                       const Vector3& scale, int layer = 0) {
        GameObject* go = GameObject::Create(primitive);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>()->SetPrimitive(primitive);
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>(shader);
        m->SetColor("_AlbedoColor", albedo);
        r->SetSharedMaterial(m);
        return r;
    }
    Camera* MakeCamera(std::shared_ptr<RenderTexture> target, int mask = -1) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition(Vector3(0, 0, -3));
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 1, 1);
        cam->fieldOfView = 60;
        cam->cullingMask = mask;
        cam->targetTexture = std::move(target);
        return cam;
    }
    HeadlessApp app;
    bool ok_ = false;
};

TEST_F(GLRender, CameraRendersAKnownSceneIntoARenderTexture) {
    if (!NeedDisplay("GLRender.CameraRendersAKnownSceneIntoARenderTexture")) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run: GL pixel checks skipped";
        return;
    }
    ASSERT_TRUE(ok_) << "no GL window under a display";
    auto rt = std::make_shared<RenderTexture>(64, 64, 24, 4);
    MakeCamera(rt, ~(1 << 9));
    // An unlit red quad in the middle, a green one on a culled layer over it, and a lit grey
    // sphere on the right with a green rim.
    Make("Quad", "Unlit", Color(1, 0, 0, 1), Vector3(-0.6f, 0, 0), Vector3(0.8f, 0.8f, 1));
    Make("Quad", "Unlit", Color(0, 1, 0, 1), Vector3(-0.6f, 0, -0.5f), Vector3(0.8f, 0.8f, 1), 9);
    MeshRenderer* ball = Make("Sphere", "Standard", Color(0.4f, 0.4f, 0.4f, 1), Vector3(0.8f, 0, 0), Vector3(1, 1, 1));
    ball->sharedMaterial()->SetColor("_RimColor", Color(0, 1, 0, 1));
    ball->sharedMaterial()->SetFloat("_RimPower", 2);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(0, 0, 0));  // shines along +z, at the sphere's face
    sun->AddComponent<Light>()->color = Color(1, 1, 1, 1);

    {
        IGNORE_SYSTEM_LEAKS;  // the software GL driver compiles its shaders on the first draw
        app.Step();
    }
    std::vector<uint8_t> px;
    ASSERT_TRUE(rt->ReadPixels(px));
    ASSERT_EQ(px.size(), 64u * 64u * 4u);

    Rgba corner = PixelAt(px, 64, 1, 1);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(corner.b, 255);
    // The quad sits left of centre: its pixels are pure red, the culled green quad is absent.
    Camera* cam = Camera::allCameras().front();
    Vector3 q = cam->WorldToScreenPoint(Vector3(-0.6f, 0, 0));
    Rgba red = PixelAt(px, 64, static_cast<int>(q.x), 63 - static_cast<int>(q.y));
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    // The sphere's face towards the light is lit; towards its silhouette the green rim takes
    // over. Walk up the sphere's column from its centre to its last covered pixel.
    Vector3 c = cam->WorldToScreenPoint(Vector3(0.8f, 0, -0.5f));
    const int cx = static_cast<int>(c.x), cy = 63 - static_cast<int>(c.y);
    Rgba face = PixelAt(px, 64, cx, cy);
    EXPECT_GT(face.r, 60);
    EXPECT_LT(face.g - face.r, 30);
    int top = cy;
    while (top > 0 && PixelAt(px, 64, cx, top - 1).b < 200) --top;
    Rgba edge = PixelAt(px, 64, cx, top + 1);
    EXPECT_GT(edge.g - edge.r, face.g - face.r + 30)
        << "rim term missing at the silhouette (r " << edge.r << ", g " << edge.g << ")";
}

TEST_F(GLRender, InstancedDrawsMatchIndividualDraws) {
    if (!NeedDisplay("GLRender.InstancedDrawsMatchIndividualDraws")) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run: GL pixel checks skipped";
        return;
    }
    ASSERT_TRUE(ok_) << "no GL window under a display";
    auto rt = std::make_shared<RenderTexture>(96, 96, 24, 1);
    MakeCamera(rt);
    // A small crowd: two meshes and three lit materials with a rim, turned and squashed apart,
    // so any mix-up of matrices, normals or colours between copies shows.
    const Color colors[3] = {Color(0.9f, 0.2f, 0.2f, 1), Color(0.2f, 0.8f, 0.3f, 1), Color(0.9f, 0.8f, 0.2f, 1)};
    std::shared_ptr<Material> materials[3];
    for (int k = 0; k < 3; ++k) {
        materials[k] = std::make_shared<Material>("Standard");
        materials[k]->SetColor("_AlbedoColor", colors[k]);
        materials[k]->SetColor("_RimColor", Color(0.9f, 0.85f, 0.7f, 0.35f));
    }
    int count = 0;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col, ++count) {
            MeshRenderer* r = Make(count % 2 ? "Capsule" : "Sphere", "Standard", Color::white(),
                                   Vector3(-1.4f + col * 0.4f, -1.0f + row * 0.4f, 0), Vector3(0.22f, 0.3f, 0.18f));
            r->SetSharedMaterial(materials[count % 3]);
            r->transform()->SetRotation(Quaternion::Euler(count * 17.0f, count * 31.0f, count * 7.0f));
        }
    // Crowd bodies too small for their full form (a row further back, in their coarser
    // form), one big enough for it, and some outside the view, which neither way draws.
    int low = 0;
    for (int col = 0; col < 8; ++col, ++low) {
        MeshRenderer* r = Make(low % 2 ? "LowCapsule" : "LowSphere", "Standard", Color::white(),
                               Vector3(-2.8f + col * 0.8f, 3.0f, 4), Vector3(0.2f, 0.25f, 0.2f));
        r->SetSharedMaterial(materials[low % 3]);
        r->transform()->SetRotation(Quaternion::Euler(low * 23.0f, low * 11.0f, 0));
    }
    Make("LowSphere", "Standard", Color::white(), Vector3(0.9f, 0.9f, -1), Vector3(1.2f, 1.2f, 1.2f))
        ->SetSharedMaterial(materials[0]);
    ++low;
    for (float x : {-6.0f, 6.0f}) {
        Make("LowSphere", "Standard", Color::white(), Vector3(x, 0, 0), Vector3(0.3f, 0.3f, 0.3f))
            ->SetSharedMaterial(materials[1]);
        Make("Sphere", "Standard", Color::white(), Vector3(0, x, 0), Vector3(0.3f, 0.3f, 0.3f))
            ->SetSharedMaterial(materials[1]);
    }
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(30, 20, 0));
    sun->AddComponent<Light>()->color = Color(1, 1, 1, 1);

    auto draw = [&](bool instancing, std::vector<uint8_t>& px) {
        Renderer::SetInstancing(instancing);
        {
            IGNORE_SYSTEM_LEAKS;
            app.Step();
        }
        const int calls = Renderer::lastFrameDrawCalls();
        Renderer::SetInstancing(true);
        EXPECT_TRUE(rt->ReadPixels(px));
        return calls;
    };
    std::vector<uint8_t> instanced, single;
    // Two meshes by three materials, the coarse forms of two more by three materials and one
    // in its full form (the screen's clear draws nothing).
    EXPECT_EQ(draw(true, instanced), 6 + 6 + 1);
    EXPECT_EQ(draw(false, single), count + low);
    ASSERT_EQ(instanced.size(), single.size());
    int differing = 0, covered = 0;
    for (std::size_t i = 0; i < single.size(); i += 4) {
        if (single[i + 2] < 250 || single[i] > 5) ++covered;
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(instanced[i + c]) - int(single[i + c])) > 1) {
                ++differing;
                break;
            }
    }
    EXPECT_GT(covered, 1000) << "the crowd is not in view";
    EXPECT_EQ(differing, 0);
}

// Into a multisampled target a crowd's batch (64 copies and more) is drawn without
// anti-aliasing: its edges are the body's colour or the background, never a blend; a body of
// its own keeps smooth edges.
TEST_F(GLRender, CrowdBatchesAreDrawnWithoutAntiAliasing) {
    if (!NeedDisplay("GLRender.CrowdBatchesAreDrawnWithoutAntiAliasing")) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run: GL pixel checks skipped";
        return;
    }
    ASSERT_TRUE(ok_) << "no GL window under a display";
    auto rt = std::make_shared<RenderTexture>(128, 128, 24, 4);
    MakeCamera(rt);
    auto crowd = std::make_shared<Material>("Unlit");
    crowd->SetColor("_AlbedoColor", Color(1, 0, 0, 1));
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 9; ++col)
            Make("Sphere", "Unlit", Color::white(), Vector3(-1.6f + col * 0.2f, -1.5f + row * 0.2f, 0),
                 Vector3(0.13f, 0.13f, 0.13f))
                ->SetSharedMaterial(crowd);
    Make("Sphere", "Unlit", Color(0, 1, 0, 1), Vector3(1.0f, 0.8f, 0), Vector3(0.8f, 0.8f, 0.8f));
    {
        IGNORE_SYSTEM_LEAKS;
        app.Step();
    }
    std::vector<uint8_t> px;
    ASSERT_TRUE(rt->ReadPixels(px));
    int crowdPixels = 0, crowdBlends = 0, soloPixels = 0, soloBlends = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const int r = px[i], g = px[i + 1], b = px[i + 2];
        if (r > 5) {
            ++crowdPixels;
            if (b > 5) ++crowdBlends;  // red over the blue background
        }
        if (g > 5) {
            ++soloPixels;
            if (b > 5) ++soloBlends;
        }
    }
    EXPECT_GT(crowdPixels, 500) << "the crowd is not in view";
    EXPECT_GT(soloPixels, 500) << "the lone body is not in view";
    EXPECT_EQ(crowdBlends, 0);
    EXPECT_GT(soloBlends, 10);
}

TEST_F(GLRender, AppWritesAScreenshotOfTheDemoScene) {
    if (std::getenv("STREETCREW_GL_CHILD")) GTEST_SKIP() << "run from the parent only";
    if (!HaveXvfb()) GTEST_SKIP() << "no xvfb-run: the windowed screenshot check is skipped";
    const std::string out = std::string(STREETCREW_BINARY_DIR) + "/gl_test_screenshot.png";
    std::filesystem::remove(out);
    // Leak checking belongs to the unit tests; the window system's libraries keep a few blocks.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 540x960x24\" '") +
                            STREETCREW_APP_PATH + "' --scene Scenes/Demo.scene.json --frames 5 --screenshot '" + out +
                            "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(out.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr) << "no readable PNG at " << out;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Sky on top, the red capsule near the centre.
    const unsigned char* sky = data + (10 * w + 270) * 3;
    EXPECT_GT(sky[2], sky[0]);
    int reddish = 0;
    for (int y = 400; y < 650; ++y)
        for (int x = 200; x < 340; ++x) {
            const unsigned char* p = data + (y * w + x) * 3;
            if (p[0] > 150 && p[1] < 90 && p[2] < 90) ++reddish;
        }
    EXPECT_GT(reddish, 1000);
    stbi_image_free(data);
}

TEST_F(GLRender, MaskedImageIsClippedToItsMask) {
    if (!NeedDisplay("GLRender.MaskedImageIsClippedToItsMask")) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run: GL pixel checks skipped";
        return;
    }
    ASSERT_TRUE(ok_) << "no GL window under a display";
    UIRenderer::Install();
    auto ui = [](const char* name, GameObject* parent, Vector2 size) {
        GameObject* go = GameObject::CreateDetached(name, std::make_unique<RectTransform>());
        GameObject::PlaceDetached(go, parent, parent ? nullptr : SceneManager::GetActiveScene());
        static_cast<RectTransform*>(go->transform())->sizeDelta = size;
        return go;
    };
    GameObject* root = ui("Canvas", nullptr, Vector2(96, 96));
    root->AddComponent<Canvas>()->referenceResolution = Vector2(96, 96);
    // A 40 x 40 mask in the middle (pixels 28..67) over an 80 x 80 red image (8..87).
    GameObject* panel = ui("Panel", root, Vector2(40, 40));
    panel->AddComponent<Image>();
    panel->AddComponent<Mask>()->showMaskGraphic = false;
    ui("Red", panel, Vector2(80, 80))->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    // Beside it, unmasked, a green image at the top-left: masks leave the rest alone.
    GameObject* green = ui("Green", root, Vector2(10, 10));
    static_cast<RectTransform*>(green->transform())->SetAnchoredPosition(Vector2(-40, 40));
    green->AddComponent<Image>()->color = Color(0, 1, 0, 1);
    auto check = [&](const char* how) {
        SCOPED_TRACE(how);
        {
            IGNORE_SYSTEM_LEAKS;
            app.Step();
        }
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        ASSERT_TRUE(Display::backend().ReadPixels(0, w, h, px));
        ASSERT_EQ(w, 96);
        const Rgba inside = PixelAt(px, w, 48, 48), nearEdge = PixelAt(px, w, 64, 31);
        const Rgba outside = PixelAt(px, w, 15, 48), corner = PixelAt(px, w, 80, 85);
        const Rgba free = PixelAt(px, w, 8, 8);
        EXPECT_EQ(inside.r, 255);
        EXPECT_EQ(inside.g, 0);
        EXPECT_EQ(nearEdge.r, 255);
        EXPECT_EQ(outside.r, 0) << "the red image shows outside its mask";
        EXPECT_EQ(corner.r, 0);
        EXPECT_EQ(free.g, 255);
    };
    check("stencil mask");
    Object::DestroyImmediate(panel->GetComponent<Mask>());
    panel->GetComponent<Image>()->SetEnabled(false);
    panel->AddComponent<RectMask2D>();
    check("rect mask");
}

TEST_F(GLRender, ParticlesAreCameraFacingQuadsBehindNearerGeometry) {
    if (!NeedDisplay("GLRender.ParticlesAreCameraFacingQuadsBehindNearerGeometry")) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run: GL pixel checks skipped";
        return;
    }
    ASSERT_TRUE(ok_) << "no GL window under a display";
    auto rt = std::make_shared<RenderTexture>(64, 64, 24, 1);
    Camera* cam = MakeCamera(rt);
    cam->transform()->SetPosition(Vector3(0, 0, -3));
    // Two big green particles, one in the middle and one on the left behind a red quad.
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->burstCount = 0;
    ps->startSpeed = 0;
    ps->startSize = 0.8f;
    ps->startLifetime = 10;
    ps->fadeOut = false;
    ps->startColor = Color(0, 1, 0, 1);
    ps->Emit(1);
    ps->transform()->SetPosition(Vector3(-0.9f, 0, 1));
    ps->Emit(1);
    Make("Quad", "Unlit", Color(1, 0, 0, 1), Vector3(-0.9f, 0, 0), Vector3(1, 1, 1));
    {
        IGNORE_SYSTEM_LEAKS;
        app.Step();
    }
    EXPECT_EQ(ParticleRenderer::lastQuadCount(), 2);
    std::vector<uint8_t> px;
    ASSERT_TRUE(rt->ReadPixels(px));
    Vector3 mid = cam->WorldToScreenPoint(Vector3(0, 0, 0));
    Rgba green = PixelAt(px, 64, static_cast<int>(mid.x), 63 - static_cast<int>(mid.y));
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 40);
    EXPECT_LT(green.b, 40);
    Vector3 left = cam->WorldToScreenPoint(Vector3(-0.9f, 0, 0));
    Rgba hidden = PixelAt(px, 64, static_cast<int>(left.x), 63 - static_cast<int>(left.y));
    EXPECT_EQ(hidden.r, 255) << "the particle behind the quad shows through it";
    EXPECT_EQ(hidden.g, 0);
}

}  // namespace

namespace {

// A full-screen change in and out, with no window manager to report it (xvfb-run starts none):
// after each the screen's size is the window's real drawable size again within a few frames,
// so the game never draws at the old size inside the new window.
TEST_F(GLRender, AFullScreenChangeIsFollowedByTheNewDrawableSize) {
    if (!NeedDisplay("GLRender.AFullScreenChangeIsFollowedByTheNewDrawableSize")) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run: window checks skipped";
        return;
    }
    ASSERT_TRUE(ok_) << "no GL window under a display";
    const auto settle = [] {
        for (int i = 0; i < 30; ++i) {
            Display::PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    settle();
    const int w = Screen::width(), h = Screen::height();
    Screen::SetFullScreen(true);
    settle();
    EXPECT_TRUE(Screen::fullScreen());
    const Resolution full = Screen::currentResolution();
    EXPECT_GT(full.width * full.height, w * h) << full.width << "x" << full.height;
    Screen::SetFullScreen(false);
    settle();
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), w);
    EXPECT_EQ(Screen::height(), h);
}

}  // namespace
