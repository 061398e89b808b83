/*
 * Draws particles as camera-facing quads, one camera at a time. DrawCamera sorts the systems the
 * camera sees from far to near, gathers neighbours in that order with the same texture into one
 * vertex buffer, and submits each such run as a single draw. The buffer, the backend meshes and
 * the loaded images sit in one shared State and are reused between calls, so two calls must not
 * overlap.
 */
#include "engine/render/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Outlives Reset, as the display and its meshes do.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::vector<render::MeshHandle> meshes;  // one per camera of a frame
    uint64_t generation = 0;
    render::MeshData data;
    std::vector<std::pair<float, ParticleSystem*>> order;
    std::shared_ptr<Texture2D> dot;
    // Images of systems that name one, by resource path.
    std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>> images;
    int quads = 0;
};
State& S() { return Context().Get<State>(); }

// A soft round dot, white, its alpha falling off to the rim.
Texture2D& Dot() {
    State& s = S();
    if (!s.dot) {
        const int n = 32;
        s.dot = std::make_shared<Texture2D>(n, n);
        // Every byte starts at 255, which makes the dot white; only the alpha is written below.
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                            dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Alpha is full out to two thirds of the radius, then falls in a straight line to
                // zero at the rim: at d = 0.75 it is 0.75, stored as 191. The corners, where d is
                // above 1, clamp to 0.
                const float a = std::clamp((1 - d) * 3, 0.0f, 1.0f);
                px[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(a * 255);
            }
        s.dot->SetPixels(std::move(px));
    }
    return *s.dot;
}

Texture2D& ImageFor(const std::string& path) {
    State& s = S();
    for (auto& [p, tex] : s.images)
        if (p == path) return tex ? *tex : Dot();
    std::shared_ptr<Texture2D> tex;
    try {
        tex = Resources::Load<Texture2D>(path);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    if (!tex) Log::Error("Particles: no image \"" + path + "\"; they show as dots");
    // A failed load is kept as null too, so a missing image is looked up and logged once and not
    // every frame.
    s.images.emplace_back(path, tex);
    return tex ? *tex : Dot();
}

}  // namespace

int ParticleRenderer::lastQuadCount() { return S().quads; }

void ParticleRenderer::DrawCamera(Camera& cam, render::Backend& backend, int index) {
    State& s = S();
    // Reset before the early returns, so lastQuadCount() tells of the latest camera drawn and is 0
    // when that one had nothing to show.
    s.quads = 0;
    if (backend.isNull() || ParticleSystem::All().empty()) return;
    const Matrix4x4& camWorld = cam.transform()->localToWorldMatrix();
    const Vector3 camPos = camWorld.GetPosition();
    const Vector3 forward = cam.transform()->forward();
    // The quads face the camera: its right and up axes span them.
    const Vector3 right = cam.transform()->right(), up = cam.transform()->up();
    s.order.clear();
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (ps->particles().empty() || !ps->isActiveAndEnabled() || !cam.SeesLayer(ps->gameObject()->GetLayer()))
            continue;
        const Vector3 d = ps->transform()->position() - camPos;
        // The key is depth along the view axis, not distance: a system 4 ahead and 3 to the side
        // sorts as 4.
        s.order.emplace_back(Vector3::Dot(d, forward), ps);
    }
    if (s.order.empty()) return;
    // Far systems come first so that nearer ones blend over them. The order is by system;
    // particles within one keep their own.
    std::sort(s.order.begin(), s.order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (s.generation != Display::generation()) {
        // Handles made under an earlier display generation are dropped, and the loop below creates
        // new ones.
        s.meshes.clear();
        s.generation = Display::generation();
    }
    render::MeshData& m = s.data;
    // One texture a draw: the systems with their own texture draw apart from the dot ones.
    size_t k = 0;
    int drawn = 0;
    while (k < s.order.size()) {
        const std::string& tex = s.order[k].second->texture;
        m.Clear();
        // Only neighbours in depth order are merged: textures A, A, B, A make three draws, as
        // pulling the last A forward would draw it before the farther B.
        for (; k < s.order.size() && s.order[k].second->texture == tex; ++k) {
            const ParticleSystem& ps = *s.order[k].second;
            for (const Particle& p : ps.particles()) {
                if (p.color.a <= 0.001f || p.size <= 0) continue;
                const Vector3 c = ps.WorldPosition(p);
                const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
                // Taken before the four corners are added, so it is the index of the quad's first
                // one: the second quad has base 4 and the indices 4, 5, 6 and 4, 6, 7.
                const uint32_t base = static_cast<uint32_t>(m.vertexCount());
                const Vector3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
                const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
                for (int i = 0; i < 4; ++i) {
                    m.positions.insert(m.positions.end(), {corners[i].x, corners[i].y, corners[i].z});
                    m.uvs.insert(m.uvs.end(), {uvs[i * 2], uvs[i * 2 + 1]});
                    m.colors.insert(m.colors.end(), {p.color.r, p.color.g, p.color.b, p.color.a});
                }
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                ++s.quads;
            }
        }
        // A run whose particles were all skipped draws nothing; k has already moved past it, so
        // the loop still ends.
        if (m.indices.empty()) continue;
        // Each camera has eight slots of its own, so cameras do not overwrite each other's meshes:
        // the third draw of camera 1 uses slot 1 * 8 + 2 = 10.
        const size_t slot = static_cast<size_t>(index) * 8 + static_cast<size_t>(std::min(drawn, 7));
        if (s.meshes.size() <= slot) s.meshes.resize(slot + 1, 0);
        if (!s.meshes[slot])
            s.meshes[slot] = backend.CreateMesh(m);
        else
            backend.UpdateMesh(s.meshes[slot], m);
        render::DrawItem item;
        item.mesh = s.meshes[slot];
        item.shader = render::ShaderKind::Particles;
        item.cullBack = false;
        item.texture = tex.empty() ? Dot().handle() : ImageFor(tex).handle();
        backend.Draw(item);
        ++drawn;
    }
}

}  // namespace engine
