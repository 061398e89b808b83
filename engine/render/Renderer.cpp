#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/QualitySettings.h"

namespace engine {

namespace {

render::Mat4 ToMat4(const Matrix4x4& m) {
    render::Mat4 out;
    std::memcpy(out.data(), m.m, sizeof m.m);
    return out;
}

std::array<float, 4> ToArray(const Color& c) { return {c.r, c.g, c.b, c.a}; }

struct Pending {
    render::DrawItem item;
    int queue;
    int sortingOrder;
    float depth;  // distance along the camera's forward axis
    int order;    // submission order, to keep sorting stable
    Renderer::DrawRecord record;
};

struct State {
    std::string pendingScreenshot;
    std::vector<Renderer::DrawRecord> draws;
    int drawCalls = 0;
    // Scratch kept between frames, so a steady scene draws without allocating.
    std::vector<Camera*> cameras, cameraOrder;
    std::vector<MeshRenderer*> renderers;
    std::vector<Pending> items;
    std::vector<std::uint32_t> drawOrder;
};
State& S() {
    static State& s = *new State;
    return s;
}

// Property names built once: every draw asks for them.
const std::string kAlbedoColor = "_AlbedoColor", kColor = "_Color", kRimColor = "_RimColor", kRimPower = "_RimPower";

Color Albedo(const Material& m) {
    const auto& colors = m.colors();
    if (auto it = colors.find(kAlbedoColor); it != colors.end()) return it->second;
    if (auto it = colors.find(kColor); it != colors.end()) return it->second;
    return m.GetColor(kAlbedoColor);
}

void RenderCamera(Camera& cam, render::Backend& backend) {
    render::TargetHandle target = 0;
    if (cam.targetTexture) target = cam.targetTexture->target();
    const Rect pr = cam.pixelRect();
    if (pr.width <= 0 || pr.height <= 0) return;
    render::Viewport vp{static_cast<int>(pr.x), static_cast<int>(pr.y), static_cast<int>(pr.width),
                        static_cast<int>(pr.height)};

    render::PassConstants pass;
    const Matrix4x4 view = cam.worldToCameraMatrix();
    pass.view = ToMat4(view);
    pass.projection = ToMat4(cam.projectionMatrix());
    const Vector3 camPos = cam.transform()->position();
    pass.cameraPosition = {camPos.x, camPos.y, camPos.z};
    if (Light* light = Light::directional()) {
        const Vector3 d = light->transform()->forward();
        pass.lightDirection = {d.x, d.y, d.z};
        pass.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                           light->color.b * light->intensity};
    }
    pass.ambientColor = {Light::ambientColor.r, Light::ambientColor.g, Light::ambientColor.b};
    pass.specular = QualitySettings::specularHighlights();

    backend.BeginPass(target, vp, pass);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: backend.Clear(true, true, ToArray(cam.backgroundColor)); break;
        case CameraClearFlags::Depth: backend.Clear(false, true, {0, 0, 0, 0}); break;
        case CameraClearFlags::Nothing: break;
    }

    std::vector<Pending>& items = S().items;
    items.clear();
    int order = 0;
    MeshRenderer::CollectRenderers(S().renderers);
    for (MeshRenderer* r : S().renderers) {
        if (!cam.SeesLayer(r->gameObject()->GetLayer())) continue;
        MeshFilter* mf = r->meshFilter();
        if (!mf) continue;
        auto mesh = mf->mesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        const Matrix4x4& model = r->transform()->localToWorldMatrix();
        const Vector3 viewPos = view.MultiplyPoint3x4(model.GetPosition());
        const render::MeshHandle handle = mesh->handle();
        for (std::size_t i = 0; i < r->sharedMaterials.size(); ++i) {
            const auto& mat = r->sharedMaterials[i];
            if (!mat) continue;
            Pending p;
            p.item.mesh = handle;
            p.item.model = ToMat4(model);
            p.item.shader = mat->shader()->kind();
            p.item.albedo = ToArray(Albedo(*mat));
            p.item.rim = ToArray(mat->GetColor(kRimColor));
            p.item.rimPower = mat->HasProperty(kRimPower) ? mat->GetFloat(kRimPower) : 3.0f;
            if (auto tex = mat->mainTexture()) p.item.texture = tex->handle();
            p.queue = mat->renderQueue();
            p.sortingOrder = r->sortingOrder;
            p.depth = -viewPos.z;
            p.order = order++;
            p.record = {cam.GetInstanceID(), r->GetInstanceID(), static_cast<int>(i)};
            items.push_back(p);
        }
    }
    // Opaque queues draw in submission order; transparent ones (2500 and up) far to near.
    // Sorts indices: a pending draw is large, and most frames are nearly in order already.
    std::vector<std::uint32_t>& drawOrder = S().drawOrder;
    drawOrder.resize(items.size());
    for (std::uint32_t k = 0; k < drawOrder.size(); ++k) drawOrder[k] = k;
    auto before = [&](std::uint32_t ia, std::uint32_t ib) {
        const Pending& a = items[ia];
        const Pending& b = items[ib];
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue >= 2500 && a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    };
    if (!std::is_sorted(drawOrder.begin(), drawOrder.end(), before)) std::sort(drawOrder.begin(), drawOrder.end(), before);
    for (std::uint32_t k : drawOrder) {
        backend.Draw(items[k].item);
        S().draws.push_back(items[k].record);
    }
    backend.EndPass();
}

}  // namespace

void Renderer::RenderFrame() {
    State& s = S();
    render::Backend& backend = Display::backend();
    Window& window = Display::window();
    s.draws.clear();
    backend.ResetDrawCalls();
    backend.SetScreen(window.width(), window.height(), QualitySettings::antiAliasing());
    // The screen starts black each frame so areas no camera covers show nothing stale.
    backend.BeginPass(0, {0, 0, window.width(), window.height()}, render::PassConstants{});
    backend.Clear(true, true, {0, 0, 0, 1});
    backend.EndPass();
    // Render textures first, so a screen camera in the same frame can show their content.
    Camera::CollectCameras(s.cameras);
    s.cameraOrder.clear();
    for (Camera* cam : s.cameras)
        if (cam->targetTexture) s.cameraOrder.push_back(cam);
    for (Camera* cam : s.cameras)
        if (!cam->targetTexture) s.cameraOrder.push_back(cam);
    for (Camera* cam : s.cameraOrder) RenderCamera(*cam, backend);
    s.drawCalls = backend.drawCalls();
}

void Renderer::FinishFrame() {
    State& s = S();
    if (!s.pendingScreenshot.empty()) {
        WriteScreenshotNow(s.pendingScreenshot);
        s.pendingScreenshot.clear();
    }
    Display::Present();
}

void Renderer::CaptureScreenshot(const std::string& path) { S().pendingScreenshot = path; }

bool Renderer::screenshotPending() { return !S().pendingScreenshot.empty(); }

bool Renderer::WriteScreenshotNow(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!Display::backend().ReadPixels(0, w, h, rgba)) {
        Log::Error("Screenshot: nothing rendered yet for " + path);
        return false;
    }
    if (!render::PngWriter::WriteRgb(path, w, h, rgba)) return false;
    Log::Info("Screenshot written to " + path);
    return true;
}

const std::vector<Renderer::DrawRecord>& Renderer::lastFrameDraws() { return S().draws; }

int Renderer::lastFrameDrawCalls() { return S().drawCalls; }

}  // namespace engine
