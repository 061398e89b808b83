#include "engine/ui/UIRenderer.h"

#include <cmath>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Fingers.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Screen.h"
#include "engine/render/Display.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct State {
    bool hooked = false;
    std::vector<render::MeshHandle> pool;
    uint64_t generation = 0;
    size_t used = 0;
    int drawCalls = 0;
    int fingerTokens[3] = {0, 0, 0};
    // Scratch kept between frames, so steady canvases draw without allocating.
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> graphics;
    std::vector<GlyphQuad> glyphs;
    render::MeshData mesh;
    // Fonts by the text's font name and boldness, valid for one Resources cache generation.
    struct FontEntry {
        std::string name;
        bool bold;
        std::shared_ptr<Font> font;
    };
    std::vector<FontEntry> fonts;
    uint64_t fontsGeneration = 0;
};
State& S() {
    static State s;
    return s;
}

render::MeshHandle NextMesh(render::Backend& backend, const render::MeshData& data) {
    State& s = S();
    if (s.generation != Display::generation()) {
        s.pool.clear();  // handles of an older backend are void
        s.generation = Display::generation();
    }
    if (s.used == s.pool.size()) s.pool.push_back(backend.CreateMesh(data));
    else backend.UpdateMesh(s.pool[s.used], data);
    return s.pool[s.used++];
}

void AddQuad(render::MeshData& m, const Vector3 corners[4], Vector2 uvMin, Vector2 uvMax) {
    uint32_t base = static_cast<uint32_t>(m.vertexCount());
    const Vector2 uvs[4] = {uvMin, Vector2(uvMin.x, uvMax.y), uvMax, Vector2(uvMax.x, uvMin.y)};
    for (int i = 0; i < 4; ++i) {
        m.positions.insert(m.positions.end(), {corners[i].x, corners[i].y, 0});
        m.normals.insert(m.normals.end(), {0, 0, -1});
        m.uvs.insert(m.uvs.end(), {uvs[i].x, uvs[i].y});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Vector3 Lerp3(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

void BuildImage(render::MeshData& m, Image& img, const Vector3 c[4], Vector2 uvMin, Vector2 uvMax) {
    float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (img.type != ImageType::Filled || fill >= 1) {
        AddQuad(m, c, uvMin, uvMax);
        return;
    }
    if (fill <= 0) return;
    // c: bottom-left, top-left, top-right, bottom-right.
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        bool horizontal = img.fillMethod == FillMethod::Horizontal;
        bool fromEnd = img.fillOrigin == 1;
        float a = fromEnd ? 1 - fill : 0, b = fromEnd ? 1 : fill;
        Vector3 q[4];
        Vector2 u0 = uvMin, u1 = uvMax;
        if (horizontal) {
            q[0] = Lerp3(c[0], c[3], a); q[1] = Lerp3(c[1], c[2], a);
            q[2] = Lerp3(c[1], c[2], b); q[3] = Lerp3(c[0], c[3], b);
            u0.x = uvMin.x + (uvMax.x - uvMin.x) * a; u1.x = uvMin.x + (uvMax.x - uvMin.x) * b;
        } else {
            q[0] = Lerp3(c[0], c[1], a); q[3] = Lerp3(c[3], c[2], a);
            q[1] = Lerp3(c[0], c[1], b); q[2] = Lerp3(c[3], c[2], b);
            u0.y = uvMin.y + (uvMax.y - uvMin.y) * a; u1.y = uvMin.y + (uvMax.y - uvMin.y) * b;
        }
        AddQuad(m, q, u0, u1);
        return;
    }
    // Radial fills: a fan around the centre, from the origin edge, clockwise or not.
    float total = img.fillMethod == FillMethod::Radial90 ? 90.0f : img.fillMethod == FillMethod::Radial180 ? 180.0f : 360.0f;
    Vector3 centre = (c[0] + c[2]) * 0.5f;
    Vector3 right = (c[3] - c[0]) * 0.5f, up = (c[1] - c[0]) * 0.5f;
    const float startAngles[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = startAngles[std::clamp(img.fillOrigin, 0, 3)];
    int steps = std::max(2, static_cast<int>(std::ceil(fill * total / 6)));
    uint32_t base = static_cast<uint32_t>(m.vertexCount());
    auto push = [&](const Vector3& p) {
        m.positions.insert(m.positions.end(), {p.x, p.y, 0});
        m.normals.insert(m.normals.end(), {0, 0, -1});
        float u = 0.5f + ((p - centre).x / std::max(1e-6f, right.magnitude())) * 0.5f;
        float v = 0.5f + ((p - centre).y / std::max(1e-6f, up.magnitude())) * 0.5f;
        m.uvs.insert(m.uvs.end(), {uvMin.x + (uvMax.x - uvMin.x) * u, uvMin.y + (uvMax.y - uvMin.y) * v});
    };
    push(centre);
    for (int i = 0; i <= steps; ++i) {
        float deg = start + (img.fillClockwise ? -1.0f : 1.0f) * total * fill * static_cast<float>(i) / static_cast<float>(steps);
        float r = deg * 3.14159265f / 180.0f;
        float cx = std::cos(r), cy = std::sin(r);
        // Project onto the rect's edge so the fan fills the square, not a circle.
        float k = 1.0f / std::max(std::abs(cx), std::abs(cy));
        push(centre + right * (cx * k) + up * (cy * k));
    }
    for (int i = 0; i < steps; ++i) m.indices.insert(m.indices.end(), {base, base + 1 + i, base + 2 + i});
}

std::shared_ptr<Font> LoadFontFor(const Text& t) {
    std::string path = t.font.empty() ? "Fonts/DejaVuSans" : t.font;
    if (t.bold && path.find("Bold") == std::string::npos) path += "-Bold";
    auto f = Resources::Load<Font>(path);
    return f ? f : Resources::Load<Font>("Fonts/DejaVuSans");
}

const std::shared_ptr<Font>& FontFor(const Text& t) {
    State& s = S();
    if (s.fontsGeneration != Resources::cacheGeneration()) {
        s.fonts.clear();
        s.fontsGeneration = Resources::cacheGeneration();
    }
    for (const auto& e : s.fonts)
        if (e.bold == t.bold && e.name == t.font) return e.font;
    s.fonts.push_back({t.font, t.bold, LoadFontFor(t)});
    return s.fonts.back().font;
}


}  // namespace

int UIRenderer::lastDrawCalls() { return S().drawCalls; }

void UIRenderer::Install() {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        Canvas::SetScreenSizeProvider([] { return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); });
    }
    // Fingers drop their handlers on reset; subscribe afresh.
    Fingers::OnFingerDown().Remove(s.fingerTokens[0]);
    Fingers::OnFingerUpdate().Remove(s.fingerTokens[1]);
    Fingers::OnFingerUp().Remove(s.fingerTokens[2]);
    s.fingerTokens[0] = Fingers::OnFingerDown().Add([](const Finger& f) { EventSystem::PointerDown(f.index, f.screenPosition); });
    s.fingerTokens[1] = Fingers::OnFingerUpdate().Add([](const Finger& f) {
        if (!f.down && (f.screenDelta.x != 0 || f.screenDelta.y != 0)) EventSystem::PointerMove(f.index, f.screenPosition);
    });
    s.fingerTokens[2] = Fingers::OnFingerUp().Add([](const Finger& f) { EventSystem::PointerUp(f.index, f.screenPosition); });
}

void UIRenderer::Draw() {
    State& s = S();
    s.used = 0;
    s.drawCalls = 0;
    Canvas::CollectSorted(s.canvases);
    if (s.canvases.empty()) return;
    render::Backend& backend = Display::backend();
    const int w = Screen::width(), h = Screen::height();
    render::PassConstants pass;
    Matrix4x4 proj = Matrix4x4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -10000, 10000);
    std::copy(std::begin(proj.m), std::end(proj.m), pass.projection.begin());
    pass.view = render::IdentityMat4();
    backend.BeginPass(0, render::Viewport{0, 0, w, h}, pass);
    render::MeshData& mesh = s.mesh;
    for (Canvas* canvas : s.canvases) {
        if (canvas->renderMode == RenderMode::WorldSpace) continue;  // laid out in the input phase
        canvas->CollectGraphicsInOrder(s.graphics);
        for (Graphic* g : s.graphics) {
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            float alpha = g->color.a * GroupStateOf(g->gameObject()).alpha;
            if (alpha <= 0.001f) continue;
            mesh.positions.clear();
            mesh.normals.clear();
            mesh.uvs.clear();
            mesh.indices.clear();
            render::TextureHandle texture = 0;
            Vector3 corners[4];
            rt->GetWorldCorners(corners);
            if (auto* img = dynamic_cast<Image*>(g)) {
                Vector2 uvMin(0, 0), uvMax(1, 1);
                if (img->sprite && img->sprite->texture) {
                    texture = img->sprite->texture->handle();
                    const Rect& r = img->sprite->rect;
                    float tw = static_cast<float>(img->sprite->texture->width()), th = static_cast<float>(img->sprite->texture->height());
                    if (r.width > 0 && r.height > 0) {
                        uvMin = Vector2(r.x / tw, r.y / th);
                        uvMax = Vector2((r.x + r.width) / tw, (r.y + r.height) / th);
                    }
                }
                BuildImage(mesh, *img, corners, uvMin, uvMax);
            } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
                if (raw->texture) texture = raw->texture->handle();
                AddQuad(mesh, corners, Vector2(raw->uvRect.x, raw->uvRect.y),
                        Vector2(raw->uvRect.x + raw->uvRect.width, raw->uvRect.y + raw->uvRect.height));
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                if (text->text.empty()) continue;
                const std::shared_ptr<Font>& font = FontFor(*text);
                if (!font) continue;
                texture = font->atlas()->handle();
                font->Layout(text->text, static_cast<float>(text->fontSize), rt->rect(), text->alignment, s.glyphs);
                for (const GlyphQuad& q : s.glyphs) {
                    Vector3 gc[4] = {rt->TransformPoint(Vector3(q.min.x, q.min.y, 0)), rt->TransformPoint(Vector3(q.min.x, q.max.y, 0)),
                                     rt->TransformPoint(Vector3(q.max.x, q.max.y, 0)), rt->TransformPoint(Vector3(q.max.x, q.min.y, 0))};
                    AddQuad(mesh, gc, q.uvMin, q.uvMax);
                }
            }
            if (mesh.indices.empty()) continue;
            render::DrawItem item;
            item.mesh = NextMesh(backend, mesh);
            item.shader = render::ShaderKind::UI;
            item.albedo = {g->color.r, g->color.g, g->color.b, alpha};
            item.texture = texture;
            item.cullBack = false;
            backend.Draw(item);
            ++s.drawCalls;
        }
    }
    backend.EndPass();
}

}  // namespace engine
