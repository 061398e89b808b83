// Drawing a frame: every camera's view of the draw list, then the screenshot. Sections, in order:
//   draw records  pending draws, instanced batches, the order of a camera's units
//   batches       filling draw items, finding a batch, near-to-far sorting
//   one camera    culling, forms, batching and the draw order of one camera
//   the frame     RenderFrame, FinishFrame, screenshots
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/DrawList.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/QualitySettings.h"

namespace engine {

// ---- draw records -------------------------------------------------------------------------------

namespace {

render::Mat4 ToMat4(const Matrix4x4& m) {
    render::Mat4 out;
    std::memcpy(out.data(), m.m, sizeof m.m);
    return out;
}

std::array<float, 4> ToArray(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The largest stretch of a matrix's axes: what a bounding sphere's radius grows by.
float MaxScale(const Matrix4x4& m) {
    const float x = m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2];
    const float y = m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6];
    const float z = m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10];
    return std::sqrt(std::max(x, std::max(y, z)));
}

// A draw of one renderer's material on its own: transparent ones (sorted by depth) and every
// draw while instancing is off.
struct Pending {
    render::DrawItem item;
    int queue;
    int sortingOrder;
    float depth;  // distance along the camera's forward axis
    int order;    // submission order, to keep sorting stable
    Renderer::DrawRecord record;
};

// The opaque draws of one mesh with one material: one instanced draw call. Batches outlive the
// frame, so a steady crowd finds its batch by the slot its renderer remembers, without a lookup.
struct Batch {
    const Material* material = nullptr;
    render::MeshHandle mesh = 0;
    int sortingOrder = 0;
    int pass = -1;  // the camera pass that last filled it
    render::DrawItem item;
    int queue = 0;
    int order = 0;
    std::size_t count = 0;
    std::vector<render::InstanceData> instances;
    std::vector<float> depths;  // of each instance, for drawing near to far
    std::vector<Renderer::DrawRecord> records;
};

struct BatchKey {
    const Material* material;
    render::MeshHandle mesh;
    int sortingOrder;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
        std::size_t h = std::hash<const void*>()(k.material);
        h ^= (static_cast<std::size_t>(k.mesh) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
        h ^= (static_cast<std::size_t>(static_cast<unsigned>(k.sortingOrder)) + 0x9e3779b97f4a7c15ull + (h << 6) +
              (h >> 2));
        return h;
    }
};

// One entry of a camera's draw order: a batch or a single draw.
struct Unit {
    int queue;
    int sortingOrder;
    float depth;
    int order;
    int index;  // >= 0: a batch; < 0: single -1 - index
};

// Outlives Reset, as the display it draws to does.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::string pendingScreenshot;
    std::vector<Renderer::DrawRecord> draws;
    int drawCalls = 0;
    bool recordDraws = false;
    bool instancing = true;
    int passSerial = 0;
    std::size_t batchesUsed = 0;  // most batches any pass of the last frame used
    // Scratch kept between frames, so a steady scene draws without allocating.
    std::vector<Camera*> cameras, cameraOrder;
    std::vector<DrawSlot>* slots = nullptr;
    std::vector<Pending> items;
    std::vector<Batch> batches;
    std::unordered_map<BatchKey, int, BatchKeyHash> batchIndex;
    std::vector<int> passBatches;
    std::vector<Unit> units;
    std::vector<std::uint32_t> sortOrder;
    std::vector<render::InstanceData> sortedInstances;
    std::vector<Renderer::DrawRecord> sortedRecords;
};
State& S() { return Context().Get<State>(); }

// Copies of one mesh and material from which a batch counts as a crowd.
constexpr std::size_t kCrowdCopies = 64;

// ---- batches ------------------------------------------------------------------------------------

void FillItem(render::DrawItem& item, render::MeshHandle mesh, const Material::DrawState& d) {
    item = render::DrawItem{};
    item.mesh = mesh;
    item.shader = d.shader;
    item.albedo = ToArray(d.albedo);
    item.rim = ToArray(d.rim);
    item.rimPower = d.rimPower;
    if (d.mainTexture) item.texture = d.mainTexture->handle();
}

// The batch for the key, made ready for this pass (`slot` is the caller's guess, -1 for none).
Batch& BatchFor(const BatchKey& key, int& slot, const Material::DrawState& d, int& order) {
    State& s = S();
    if (slot < 0 || slot >= static_cast<int>(s.batches.size()) ||
        s.batches[static_cast<std::size_t>(slot)].material != key.material ||
        s.batches[static_cast<std::size_t>(slot)].mesh != key.mesh ||
        s.batches[static_cast<std::size_t>(slot)].sortingOrder != key.sortingOrder) {
        auto [it, fresh] = s.batchIndex.try_emplace(key, static_cast<int>(s.batches.size()));
        if (fresh) {
            s.batches.emplace_back();
            Batch& b = s.batches.back();
            b.material = key.material;
            b.mesh = key.mesh;
            b.sortingOrder = key.sortingOrder;
        }
        slot = it->second;
    }
    Batch& b = s.batches[static_cast<std::size_t>(slot)];
    if (b.pass != s.passSerial) {
        b.pass = s.passSerial;
        b.count = 0;
        b.instances.clear();
        b.depths.clear();
        b.records.clear();
        b.order = order++;
        b.queue = d.queue;
        FillItem(b.item, key.mesh, d);
        s.passBatches.push_back(slot);
    }
    return b;
}

// A batch's copies from near to far: a near body hides what stands behind it before that is
// shaded (a software renderer spends its frame on shading a dense crowd over and over).
void SortNearToFar(Batch& b) {
    State& s = S();
    if (std::is_sorted(b.depths.begin(), b.depths.end())) return;
    std::vector<std::uint32_t>& order = s.sortOrder;
    order.resize(b.count);
    for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t c) { return b.depths[a] < b.depths[c]; });
    s.sortedInstances.resize(b.count);
    for (std::size_t k = 0; k < order.size(); ++k) s.sortedInstances[k] = b.instances[order[k]];
    b.instances.swap(s.sortedInstances);
    if (!b.records.empty()) {
        s.sortedRecords.resize(b.count);
        for (std::size_t k = 0; k < order.size(); ++k) s.sortedRecords[k] = b.records[order[k]];
        b.records.swap(s.sortedRecords);
    }
}

// ---- one camera ---------------------------------------------------------------------------------

void RenderCamera(Camera& cam, render::Backend& backend, int cameraIndex) {
    State& s = S();
    render::TargetHandle target = 0;
    if (cam.targetTexture) target = cam.targetTexture->target();
    const Rect pr = cam.pixelRect();
    if (pr.width <= 0 || pr.height <= 0) return;
    render::Viewport vp{static_cast<int>(pr.x), static_cast<int>(pr.y), static_cast<int>(pr.width),
                        static_cast<int>(pr.height)};

    render::PassConstants pass;
    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 projection = cam.projectionMatrix();
    pass.view = ToMat4(view);
    pass.projection = ToMat4(projection);
    const Vector3 camPos = cam.transform()->position();
    pass.cameraPosition = {camPos.x, camPos.y, camPos.z};
    if (Light* light = Light::directional()) {
        const Vector3 d = light->transform()->forward();
        pass.lightDirection = {d.x, d.y, d.z};
        pass.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                           light->color.b * light->intensity};
    }
    const Color ambient = Light::ambientColor();
    pass.ambientColor = {ambient.r, ambient.g, ambient.b};
    pass.specular = QualitySettings::specularHighlights();

    backend.BeginPass(target, vp, pass);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            backend.Clear(true, true, ToArray(cam.backgroundColor));
            break;
        case CameraClearFlags::Depth:
            backend.Clear(false, true, {0, 0, 0, 0});
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // A backend that only counts draws needs no matrices or colours, and nobody reads records
    // nobody asked for.
    const bool full = backend.needsDrawData() || s.recordDraws;
    const int cameraId = cam.GetInstanceID();
    ++s.passSerial;
    s.passBatches.clear();
    std::vector<Pending>& items = s.items;
    items.clear();
    int order = 0;
    // The dense draw list, not the renderers: a crowd's objects lie all over the heap. Where
    // draws need their matrices, what the camera cannot see is left out and small bodies take
    // their coarser forms; a backend that only counts draws reads no transforms at all.
    const Matrix4x4 viewProjection = projection * view;
    const Frustum frustum(viewProjection);
    // Pixels across per unit of radius at unit distance (orthographic: at every distance).
    const float pixelScale = projection(1, 1) * pr.height;
    // Clip w: the distance ahead for a perspective camera, 1 for an orthographic one.
    const Vector4 wRow = viewProjection.GetRow(3);
    // Minus the distance ahead along the camera's axis, for either kind.
    const Vector4 zRow = view.GetRow(2);
    std::vector<DrawSlot>& slots = *s.slots;
    const std::size_t n = slots.size();
    for (std::size_t k = 0; k < n; ++k) {
        DrawSlot& slot = slots[k];
        if (!slot.mesh || slot.destroyed || !cam.SeesLayer(slot.layer)) continue;
        Mesh* mesh = slot.mesh;
        if (mesh->vertexCount() == 0) continue;
        const Matrix4x4* model = nullptr;
        float depth = 0;
        if (full) {
            if (k + 8 < n && slots[k + 8].transform) __builtin_prefetch(slots[k + 8].transform);
            model = &slot.transform->localToWorldMatrix();
            Vector3 centre;
            float radius = 0;
            mesh->BoundingSphere(centre, radius);
            const Vector3 worldCentre = model->MultiplyPoint3x4(centre);
            const float worldRadius = radius * MaxScale(*model);
            if (!frustum.Intersects(worldCentre, worldRadius)) continue;
            depth = -(zRow.x * worldCentre.x + zRow.y * worldCentre.y + zRow.z * worldCentre.z + zRow.w);
            // Small on the screen: the coarser form (never for a sphere that reaches a
            // perspective camera's plane).
            const float w = wRow.x * worldCentre.x + wRow.y * worldCentre.y + wRow.z * worldCentre.z + wRow.w;
            Mesh* coarse = mesh->lod();
            if (coarse && coarse->vertexCount() > 0 && (cam.orthographic || w > worldRadius) &&
                worldRadius * pixelScale < mesh->lodPixels() * w)
                mesh = coarse;
        }
        const render::MeshHandle handle = mesh->handle();
        const int materials = slot.materialCount;
        const std::vector<std::shared_ptr<Material>>* all = materials > 1 ? &slot.renderer->sharedMaterials() : nullptr;
        for (int i = 0; i < materials; ++i) {
            const Material* mat = i == 0 ? slot.material : (*all)[static_cast<std::size_t>(i)].get();
            if (!mat) continue;
            const Material::DrawState& d = mat->drawState();
            const bool instanced = s.instancing && d.queue < 2500 &&
                                   (d.shader == render::ShaderKind::Lit || d.shader == render::ShaderKind::Unlit);
            if (instanced) {
                int none = -1;
                int& batchSlot = i == 0 ? slot.batch : none;
                Batch& b = BatchFor({mat, handle, slot.sortingOrder}, batchSlot, d, order);
                ++b.count;
                if (!full) continue;
                b.instances.push_back({ToMat4(*model), b.item.albedo});
                b.depths.push_back(depth);
                if (s.recordDraws) b.records.push_back({cameraId, slot.id, i, mesh});
                continue;
            }
            if (!model) model = &slot.transform->localToWorldMatrix();
            Pending p;
            FillItem(p.item, handle, d);
            p.item.model = ToMat4(*model);
            p.queue = d.queue;
            p.sortingOrder = slot.sortingOrder;
            p.depth = -view.MultiplyPoint3x4(model->GetPosition()).z;
            p.order = order++;
            p.record = {cameraId, slot.id, i, mesh};
            items.push_back(p);
        }
    }
    s.batchesUsed = std::max(s.batchesUsed, s.passBatches.size());

    // Opaque queues draw in submission order (a batch where its first member came); transparent
    // ones (2500 and up) far to near.
    std::vector<Unit>& units = s.units;
    units.clear();
    for (int b : s.passBatches) {
        const Batch& batch = s.batches[static_cast<std::size_t>(b)];
        units.push_back({batch.queue, batch.sortingOrder, 0.0f, batch.order, b});
    }
    for (std::size_t k = 0; k < items.size(); ++k)
        units.push_back(
            {items[k].queue, items[k].sortingOrder, items[k].depth, items[k].order, -1 - static_cast<int>(k)});
    auto before = [](const Unit& a, const Unit& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue >= 2500 && a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    };
    if (!std::is_sorted(units.begin(), units.end(), before)) std::sort(units.begin(), units.end(), before);
    for (const Unit& u : units) {
        if (u.index < 0) {
            const Pending& p = items[static_cast<std::size_t>(-1 - u.index)];
            backend.Draw(p.item);
            if (s.recordDraws) s.draws.push_back(p.record);
            continue;
        }
        Batch& b = s.batches[static_cast<std::size_t>(u.index)];
        if (full && b.count > 1) SortNearToFar(b);
        // A crowd's copies are drawn without anti-aliasing: small bodies by the hundred, which a
        // software rasterizer pays for sample by sample, and which no one sees the edges of.
        b.item.multisample = b.count < kCrowdCopies;
        if (b.count == 1 && full) {
            b.item.model = b.instances[0].model;
            backend.Draw(b.item);
        } else {
            backend.DrawInstanced(b.item, full ? b.instances.data() : nullptr, b.count);
        }
        if (s.recordDraws) s.draws.insert(s.draws.end(), b.records.begin(), b.records.end());
    }
    // Particles over the scene, depth tested against it.
    ParticleRenderer::DrawCamera(cam, backend, cameraIndex);
    backend.EndPass();
}

}  // namespace

// ---- the frame ----------------------------------------------------------------------------------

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
    // Batches no pass has used for a while (a crowd that shrank, materials let go) are dropped.
    if (s.batches.size() > 2 * s.batchesUsed + 256) {
        s.batches.clear();
        s.batchIndex.clear();
    }
    s.batchesUsed = 0;
    s.slots = &DrawList::Prepare();
    Camera::CollectCameras(s.cameras);
    s.cameraOrder.clear();
    for (Camera* cam : s.cameras)
        if (cam->targetTexture) s.cameraOrder.push_back(cam);
    for (Camera* cam : s.cameras)
        if (!cam->targetTexture) s.cameraOrder.push_back(cam);
    for (size_t k = 0; k < s.cameraOrder.size(); ++k) RenderCamera(*s.cameraOrder[k], backend, static_cast<int>(k));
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

void Renderer::SetRecordDraws(bool on) { S().recordDraws = on; }
bool Renderer::recordDraws() { return S().recordDraws; }
void Renderer::SetInstancing(bool on) { S().instancing = on; }
bool Renderer::instancing() { return S().instancing; }

}  // namespace engine
