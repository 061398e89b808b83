/*
 * Turns the canvases that are not in world space into one mesh and a list of draw commands, then
 * hands both to the render backend. BuildDrawList walks the canvases in sorted order; callbacks
 * append geometry to the shared mesh, and Push records or extends the command for its indices.
 * Masks are counted in the stencil buffer: drawn once to raise the level, and again after their
 * children to lower it. Commands must therefore be drawn in list order. Install connects the
 * screen size and finger events to the UI. The working state sits in the context, and its buffers
 * are reused between frames.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/input/Fingers.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Display.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

// What the closing of a mask needs from its opening: the same texture and clip, so that the second
// draw touches the same pixels as the first.
struct MaskDraw {
    render::TextureHandle texture;
    bool scissor;
    render::Viewport scissorRect;
};

// Outlives Reset, as the display and its meshes do.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    // Zero means no mesh has been created yet. The handle belongs to the backend of the generation
    // below, and Draw drops it when that changes.
    render::MeshHandle mesh = 0;
    uint64_t generation = 0;
    render::MeshData data;
    std::vector<UIDrawCommand> commands;
    std::vector<MaskDraw> maskDraws;
    std::vector<Canvas*> canvases;
    CanvasWalker walker;
    bool usesStencil = false;
    int drawCalls = 0;
    int fingerTokens[3] = {0, 0, 0};
};
State& S() { return Context().Get<State>(); }

// Rounds outward so that partly covered pixels stay inside: x 10.4 with width 5.2 spans 10.4 to
// 15.6 and becomes x 10, width 6. A negative size becomes 0.
render::Viewport PixelRect(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
    return render::Viewport{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Adds a command for an index range, or lengthens the last one when texture, stencil and clip
// match and the range follows on directly. Indices 0 to 5 followed by 6 to 11 become one draw of
// 12. Only the last command is considered, because joining an earlier one would change the paint
// order.
void Push(State& s, render::TextureHandle texture, const render::StencilState& stencil, const WalkState& st,
          uint32_t first, uint32_t count) {
    // Graphics that produced no geometry, such as an empty text, end here and do not break up a
    // run of joined commands.
    if (count == 0) return;
    const render::Viewport clip = st.clipped ? PixelRect(st.clip) : render::Viewport{};
    if (!s.commands.empty()) {
        UIDrawCommand& last = s.commands.back();
        const bool sameClip =
            last.scissor == st.clipped &&
            (!st.clipped || (last.scissorRect.x == clip.x && last.scissorRect.y == clip.y &&
                             last.scissorRect.width == clip.width && last.scissorRect.height == clip.height));
        if (last.texture == texture && last.stencil == stencil && sameClip &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += count;
            return;
        }
    }
    UIDrawCommand c;
    c.texture = texture;
    c.stencil = stencil;
    c.scissor = st.clipped;
    c.scissorRect = clip;
    c.firstIndex = first;
    c.indexCount = count;
    s.commands.push_back(c);
    // Needed only for a new command: a joined one has the same stencil state as the command it
    // extends.
    if (stencil.compare != render::CompareFunction::Disabled) s.usesStencil = true;
}

// The graphic's geometry appended to the mesh; returns its texture.
render::TextureHandle Append(State& s, const UINode& node, const WalkState& st, const Color& color) {
    render::MeshData& m = s.data;
    // The casts rely on node.kind agreeing with the graphic's real type. An image without a sprite
    // or texture still adds its geometry and returns handle 0, while a text without characters or
    // a font adds nothing.
    switch (node.kind) {
        case UINode::Kind::Image: {
            auto& img = static_cast<Image&>(*node.graphic);
            UIMesh::AppendImage(m, st.xf(), img, st.rect, color);
            return img.sprite && img.sprite->texture ? img.sprite->texture->handle() : 0;
        }
        case UINode::Kind::RawImage: {
            auto& raw = static_cast<RawImage&>(*node.graphic);
            UIMesh::Quad(m, st.xf(), st.rect, raw.uvRect, color);
            return raw.texture ? raw.texture->handle() : 0;
        }
        case UINode::Kind::Text: {
            auto& text = static_cast<Text&>(*node.graphic);
            if (text.text.empty()) return 0;
            Font* font = text.ResolvedFont();
            if (!font) return 0;
            // The glyphs come from the text's own cache, laid out again only when the text, font,
            // size, alignment or rect changes. Their corner pairs become position and size for
            // Quad.
            for (const GlyphQuad& q : text.Glyphs(st.rect))
                UIMesh::Quad(m, st.xf(), Rect(q.min.x, q.min.y, q.max.x - q.min.x, q.max.y - q.min.y),
                             Rect(q.uvMin.x, q.uvMin.y, q.uvMax.x - q.uvMin.x, q.uvMax.y - q.uvMin.y), color);
            return font->atlas()->handle();
        }
        default:
            return 0;  // a graphic type without geometry of its own
    }
}

const std::string kStencilComp = "_StencilComp";

// The stencil test a graphic is drawn with at a mask level; its material may replace it.
render::StencilState StencilFor(const Graphic& g, int level) {
    render::StencilState st;
    if (level > 0) {
        st.compare = render::CompareFunction::Equal;
        st.reference = level;
    }
    if (const Material* mat = g.materialForRendering(); mat && mat->HasProperty(kStencilComp)) {
        st.compare = static_cast<render::CompareFunction>(std::clamp(mat->GetInt(kStencilComp), 0, 8));
        st.reference = level;
    }
    return st;
}

// Walks one canvas with three callbacks: the first draws ordinary graphics, the second opens a
// mask and the third closes it. The masks open at any moment form a stack in maskDraws, matching
// the nesting of the walk.
void BuildCanvas(State& s, const Canvas& canvas) {
    s.maskDraws.clear();
    s.walker.Walk(
        canvas,
        [&](int index, const UINode& node, const WalkState& st) {
            Graphic* g = node.graphic;
            // An enabled mask is left to the second callback; drawing its graphic here too would
            // paint it twice.
            if (!g || !g->isActiveAndEnabled() || (node.mask && node.mask->MaskEnabled())) return;
            // The graphic's own alpha times the one gathered by the walk: 0.5 under 0.5 gives
            // 0.25. Close to zero, neither geometry nor a command is made.
            const float alpha = g->color.a * st.alpha;
            if (alpha <= 0.001f) return;
            if (st.clipped && !CanvasWalker::ScreenBounds(st.xf(), st.rect).Overlaps(st.clip))
                return;  // scrolled out of view
            // Append does not report how much it added, so the range is found from the index count
            // before and after it.
            const uint32_t first = static_cast<uint32_t>(s.data.indices.size());
            const render::TextureHandle tex = Append(s, node, st, Color(g->color.r, g->color.g, g->color.b, alpha));
            const render::StencilState stencil = StencilFor(*g, st.maskLevel);
            // Keeps the pointer hits' note of cut-outs current (a material set after the tree was read).
            if (stencil.compare == render::CompareFunction::NotEqual && st.maskLevel > 0 &&
                !canvas.Nodes()[static_cast<size_t>(node.parent)].cutoutBelow)
                canvas.MarkCutout(index);
            Push(s, tex, stencil, st, first, static_cast<uint32_t>(s.data.indices.size()) - first);
        },
        [&](int, const UINode& node, const WalkState& st, MaskScope& scope) {
            Graphic* g = node.mask->graphic();
            const bool show = node.mask->showMaskGraphic && g->isActiveAndEnabled() && g->color.a * st.alpha > 0.001f;
            // A hidden mask still clips by its sprite's shape, whatever its colour.
            const Color color =
                show ? Color(g->color.r, g->color.g, g->color.b, g->color.a * st.alpha) : Color(1, 1, 1, 1);
            const uint32_t first = static_cast<uint32_t>(s.data.indices.size());
            const render::TextureHandle tex = Append(s, node, st, color);
            render::StencilState write;
            // Writes only where the enclosing masks let it, and raises the level there: a mask
            // inside one other finds 1, leaves 2, and its children test for 2. Where the mask's
            // own quads overlap, the second finds the level already raised and fails the test, so
            // a pixel is counted once.
            write.compare = render::CompareFunction::Equal;
            write.reference = st.maskLevel;
            write.pass = render::StencilOp::Increment;
            // A mask that is not shown changes the stencil alone.
            write.colorWrite = show;
            // The index range is kept for the closing callback, which draws the same geometry
            // again instead of appending a copy.
            scope.a = first;
            scope.b = static_cast<uint32_t>(s.data.indices.size()) - first;
            Push(s, tex, write, st, first, scope.b);
            // Pushed even when the mask has no geometry, so that each closing finds its own entry
            // on the stack.
            s.maskDraws.push_back({tex, st.clipped, st.clipped ? PixelRect(st.clip) : render::Viewport{}});
        },
        [&](const MaskScope& scope) {
            // Undo the mask's level where it wrote it, so its siblings see the level above.
            const MaskDraw d = s.maskDraws.back();
            s.maskDraws.pop_back();
            // The entry is popped before this return to keep the stack in step; a mask that drew
            // nothing has no level to undo.
            if (scope.b == 0) return;
            UIDrawCommand c;
            c.texture = d.texture;
            c.stencil.compare = render::CompareFunction::Equal;
            c.stencil.reference = scope.level;
            c.stencil.pass = render::StencilOp::Decrement;
            c.stencil.colorWrite = false;
            c.scissor = d.scissor;
            c.scissorRect = d.scissorRect;
            c.firstIndex = scope.a;
            c.indexCount = scope.b;
            // Added directly, not through Push: the range lies earlier in the mesh, and
            // usesStencil was already set when the mask was opened.
            s.commands.push_back(c);
        });
}

}  // namespace

int UIRenderer::lastDrawCalls() { return S().drawCalls; }

// Refers to the working buffer, which the next BuildDrawList clears and refills; the commands
// index into this mesh, so the two belong together.
const render::MeshData& UIRenderer::drawListMesh() { return S().data; }

const std::vector<UIDrawCommand>& UIRenderer::drawListCommands() { return S().commands; }

void UIRenderer::Install() {
    State& s = S();
    // The provider is a session's; the fingers' subscriptions are made afresh too.
    Canvas::SetScreenSizeProvider(
        [] { return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); });
    // The tokens outlast a session along with State. Removing the old subscriptions before adding
    // new ones keeps a repeated Install from delivering each finger event twice.
    Fingers::OnFingerDown().Remove(s.fingerTokens[0]);
    Fingers::OnFingerUpdate().Remove(s.fingerTokens[1]);
    Fingers::OnFingerUp().Remove(s.fingerTokens[2]);
    // A finger goes down where it came down; a slide within its first frame follows as a move.
    s.fingerTokens[0] =
        Fingers::OnFingerDown().Add([](const Finger& f) { EventSystem::PointerDown(f.index, f.startScreenPosition); });
    s.fingerTokens[1] = Fingers::OnFingerUpdate().Add([](const Finger& f) {
        // A finger that rests sends no move.
        if (f.screenDelta.x != 0 || f.screenDelta.y != 0) EventSystem::PointerMove(f.index, f.screenPosition);
    });
    s.fingerTokens[2] =
        Fingers::OnFingerUp().Add([](const Finger& f) { EventSystem::PointerUp(f.index, f.screenPosition); });
}

// Rebuilds the mesh and commands from nothing without touching the backend, so the list can be
// made and read without drawing. Later canvases add later commands and so paint over earlier ones.
void UIRenderer::BuildDrawList() {
    State& s = S();
    s.data.Clear();
    s.commands.clear();
    s.usesStencil = false;
    Canvas::CollectSorted(s.canvases);
    for (Canvas* canvas : s.canvases) {
        if (canvas->renderMode == RenderMode::WorldSpace) continue;  // laid out in the input phase
        BuildCanvas(s, *canvas);
    }
}

void UIRenderer::Draw() {
    State& s = S();
    // Reset before the early return, so a frame with nothing to draw reports 0 calls.
    s.drawCalls = 0;
    BuildDrawList();
    if (s.commands.empty()) return;
    render::Backend& backend = Display::backend();
    // Must come before the mesh is used: with the handle set to 0, the code below creates a new
    // mesh instead of updating one the current backend does not know.
    if (s.generation != Display::generation()) {
        s.mesh = 0;  // a handle of an older backend is void
        s.generation = Display::generation();
    }
    if (!s.mesh)
        s.mesh = backend.CreateMesh(s.data);
    else
        backend.UpdateMesh(s.mesh, s.data);
    const int w = Screen::width(), h = Screen::height();
    render::PassConstants pass;
    // One unit is one pixel, with x from 0 to w and y from 0 to h, matching the coordinates the
    // canvases are laid out in.
    Matrix4x4 proj = Matrix4x4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -10000, 10000);
    std::copy(std::begin(proj.m), std::end(proj.m), pass.projection.begin());
    pass.view = render::IdentityMat4();
    backend.BeginPass(0, render::Viewport{0, 0, w, h}, pass);
    // Masks count levels from a clear stencil (the UI draws no depth, so clearing it is harmless).
    if (s.usesStencil) backend.Clear(false, true, {0, 0, 0, 0});
    render::DrawItem item;
    item.mesh = s.mesh;
    item.shader = render::ShaderKind::UI;
    item.cullBack = false;
    // One item serves the whole list. Each field that differs between commands is set every time,
    // so no stencil or clip carries over from the command before.
    for (const UIDrawCommand& c : s.commands) {
        item.texture = c.texture;
        item.firstIndex = c.firstIndex;
        item.indexCount = c.indexCount;
        item.stencil = c.stencil;
        item.scissor = c.scissor;
        item.scissorRect = c.scissorRect;
        backend.Draw(item);
        ++s.drawCalls;
    }
    backend.EndPass();
}

}  // namespace engine
