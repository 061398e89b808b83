// Canvases: the tree of UI nodes they lay out, draw and hit-test. Sections, in order:
//   helpers            the live canvases, node building, the layout scratch
//   life               awake, enable and disable; screen size and scale factor
//   nodes and layout   the node list, cutouts, the layout pass
//   graphics and hits  graphics in drawing order, the top raycast target
//   all canvases       sorted by order, laid out in one pass
//   groups             canvas groups, a graphic's canvas and raycast
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- helpers ------------------------------------------------------------------------------------

namespace {

// A session's: the enabled canvases of its scenes.
struct LiveCanvases {
    std::vector<Canvas*> list;
};
std::vector<Canvas*>& Live() { return Context().Get<LiveCanvases>().list; }

// A session's: the runner installs it after each Reset (UIRenderer::Install).
struct ScreenSizeSource {
    std::function<Vector2()> provider;
};
std::function<Vector2()>& Provider() { return Context().Get<ScreenSizeSource>().provider; }

// The walker of pointer hits; drawing keeps its own.
CanvasWalker& HitWalker() {
    // One walker for the whole process, and Walk clears its scratch stacks on entry. A hit test
    // started from inside another one's visit would wreck the outer walk.
    static CanvasWalker w;
    return w;
}

template <class T>
T* Find(GameObject* go) {
    for (auto& c : go->components())
        if (auto* t = detail::ComponentIndex::Cast<T>(c.get())) return t;
    return nullptr;
}

// Appends the subtree in preorder, so a parent always has a lower index than its children. For a
// root with children A and B, where A has a child A1, the order is root, A, A1, B at indices 0 to
// 3 with ends 4, 3, 3 and 4. Setting i to end therefore skips a whole subtree.
void AddNodes(GameObject* go, int parent, bool root, std::vector<UINode>& out) {
    const int index = static_cast<int>(out.size());
    out.emplace_back();
    {
        // This reference must not outlive the block: the recursion below grows the vector and may
        // move its elements, which is why later lines go through index.
        UINode& n = out.back();
        n.go = go;
        n.rect = detail::ComponentIndex::Cast<RectTransform>(go->transform());
        n.parent = parent;
        n.graphic = Find<Graphic>(go);
        n.mask = Find<Mask>(go);
        n.rectMask = Find<RectMask2D>(go);
        n.group = Find<CanvasGroup>(go);
        n.layout = Find<LayoutGroup>(go);
        n.fitter = Find<ContentSizeFitter>(go);
        n.element = Find<LayoutElement>(go);
        n.fill = Find<ScreenFill>(go);
        // The root's own Canvas does not count as nested, or the tree would stop at its first
        // node.
        n.nestedCanvas = !root && Find<Canvas>(go) != nullptr;
        if (n.graphic)
            n.kind = detail::ComponentIndex::Cast<Image>(n.graphic)      ? UINode::Kind::Image
                     : detail::ComponentIndex::Cast<RawImage>(n.graphic) ? UINode::Kind::RawImage
                     : detail::ComponentIndex::Cast<Text>(n.graphic)     ? UINode::Kind::Text
                                                                         : UINode::Kind::Other;
    }
    // A nested canvas becomes a leaf here, since the nodes under it belong to its own list.
    if (!out[static_cast<size_t>(index)].nestedCanvas)
        for (auto& child : go->children()) AddNodes(child.get(), index, false, out);
    // The size is only right once the children have been appended, so end is set last.
    out[static_cast<size_t>(index)].end = static_cast<int>(out.size());
}

// Scratch of the layout pass.
std::vector<LayoutChild>& Children() {
    static std::vector<LayoutChild> c;
    return c;
}
std::vector<Rect>& LayoutRects() {
    static std::vector<Rect> r;
    return r;
}

// The children of node i that take part in its layout group.
const std::vector<LayoutChild>& ChildrenOf(const std::vector<UINode>& nodes, int i) {
    // Refills the one shared buffer, so the result holds only until the next call. The loop jumps
    // from end to end and so sees direct children only: with A at 1 (end 3) and B at 3, it visits
    // 1 and 3, not the grandchild at 2.
    auto& out = Children();
    out.clear();
    const UINode& n = nodes[static_cast<size_t>(i)];
    for (int j = i + 1; j < n.end; j = nodes[static_cast<size_t>(j)].end) {
        const UINode& c = nodes[static_cast<size_t>(j)];
        if (!c.rect || !c.go->activeSelf()) continue;
        if (c.element && c.element->isActiveAndEnabled() && c.element->ignoreLayout) continue;
        // A disabled LayoutElement leaves its child in the group and is passed as null, as if the
        // child had none.
        out.push_back({c.rect, c.element && c.element->enabled() ? c.element : nullptr});
    }
    return out;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------------

Canvas::~Canvas() { OnDisable(); }

// Only warns: without a RectTransform, Layout returns before doing anything.
void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(transform()))
        Log::Warning("Canvas on '" + gameObject()->GetName() + "' needs a RectTransform to lay out its children.");
}

void Canvas::OnEnable() {
    // The search keeps a canvas from being listed, and laid out, twice. New entries go to the end,
    // so among equal sorting orders the one enabled later comes later.
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
    // Lays out at once, so the rects are usable before the next LayoutAll.
    Layout();
}

// The destructor calls this too, so no dead pointer stays in the live list. For a canvas already
// removed it changes nothing.
void Canvas::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Vector2 Canvas::ScreenSize() {
    if (Provider()) return Provider()();
    return Vector2(540, 960);
}

void Canvas::SetScreenSizeProvider(std::function<Vector2()> provider) { Provider() = std::move(provider); }

Rect Canvas::SafeArea() {
    const Vector2 screen = ScreenSize();
    const Rect safe = Screen::safeArea();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Without a window size there is no ratio to scale by, so the whole screen counts as safe and
    // the division below never sees a zero.
    if (w <= 0 || h <= 0) return Rect(0, 0, screen.x, screen.y);
    // A test may lay the UI out against another size than the window's: the same share of it.
    const float sx = screen.x / w, sy = screen.y / h;
    // With a 1080x2400 window and a 540x1200 layout size, both factors are 0.5, and a safe area of
    // (0, 100, 1080, 2200) becomes (0, 50, 540, 1100).
    return Rect(safe.x * sx, safe.y * sy, safe.width * sx, safe.height * sy);
}

Rect Canvas::RootArea() const {
    if (fitSafeArea) return SafeArea();
    const Vector2 screen = ScreenSize();
    return Rect(0, 0, screen.x, screen.y);
}

void Canvas::FillScreen(RectTransform& rt) const {
    // The screen's edges beyond the root's, in canvas units.
    const Rect area = RootArea();
    const Vector2 screen = ScreenSize();
    const float s = scaleFactor();
    const float l = area.xMin() / s, b = area.yMin() / s;
    const float r = (screen.x - area.xMax()) / s, t = (screen.y - area.yMax()) / s;
    // With the anchors stretched over the parent, sizeDelta is the extra size and the position
    // shifts the centre towards the wider margin. Margins of 20 below and 50 above give 70 extra
    // height and a shift of 15 up, which reaches exactly 20 below and 50 above. When the root
    // already covers the screen, both are zero.
    const Vector2 size(l + r, b + t), at((r - l) / 2, (t - b) / 2);
    rt.anchorMin = Vector2(0, 0);
    rt.anchorMax = Vector2(1, 1);
    rt.pivot = Vector2(0.5f, 0.5f);
    if (rt.sizeDelta != size) rt.sizeDelta = size;
    if (rt.anchoredPosition() != at) rt.SetAnchoredPosition(at);
}

// Screen pixels per canvas unit, measured on the root area and so on the safe area when the canvas
// keeps to it. Falls back to 1 for non-positive sizes, which also keeps zero out of the divisions
// and logarithms below.
float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    const Vector2 area = RootArea().size();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || area.x <= 0 || area.y <= 0) return 1;
    const float rw = area.x / referenceResolution.x, rh = area.y / referenceResolution.y;
    // For a 1080x2400 area and a 1080x1920 reference the ratios are 1 and 1.25. Expand takes 1 and
    // the canvas is 1080x2400 units; Shrink takes 1.25 and it is 864x1920.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(rw, rh);
        case ScreenMatchMode::Shrink:
            return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Logarithmic blend of the width and height ratios.
    const float lw = std::log2(rw), lh = std::log2(rh);
    // A match of 0 gives the width ratio and 1 the height ratio. Halfway between ratios 0.5 and 2
    // the logarithms -1 and 1 meet at 0, so the scale is 1, where a plain average would give 1.25.
    return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

// ---- nodes and layout ---------------------------------------------------------------------------

const std::vector<UINode>& Canvas::Nodes() const {
    // A built list holds at least the root, so an empty one means it was never built. A rebuild
    // refills the same vector, so references to its nodes last only until then.
    if (nodesStamp_ != Transform::hierarchyChangeCount() || nodes_.empty()) BuildNodes();
    return nodes_;
}

namespace {
const std::string kStencilComp = "_StencilComp";
// Decided by the material's stencil test: NotEqual passes where the stencil differs from the
// reference value. A graphic without a material, or whose material lacks the property, counts as
// an ordinary one.
bool DrawsOutsideMasks(const Graphic* g) {
    const Material* mat = g ? g->materialForRendering() : nullptr;
    return mat && mat->HasProperty(kStencilComp) &&
           mat->GetInt(kStencilComp) == static_cast<int>(render::CompareFunction::NotEqual);
}
}  // namespace

void Canvas::BuildNodes() const {
    nodes_.clear();
    AddNodes(gameObject(), -1, true, nodes_);
    nodesStamp_ = Transform::hierarchyChangeCount();
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i)
        if (DrawsOutsideMasks(nodes_[static_cast<size_t>(i)].graphic)) MarkCutout(i);
}

// Stops at the first ancestor already marked, because everything above that one is marked too.
// Only a rebuild clears the marks; a stale one merely makes RaycastTop search a subtree it could
// have skipped, as each graphic's material is checked again there.
void Canvas::MarkCutout(int i) const {
    for (int at = nodes_[static_cast<size_t>(i)].parent; at >= 0 && !nodes_[static_cast<size_t>(at)].cutoutBelow;
         at = nodes_[static_cast<size_t>(at)].parent)
        nodes_[static_cast<size_t>(at)].cutoutBelow = true;
}

void Canvas::Layout() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    // A canvas under another RectTransform keeps the rect it is given there, and a world-space one
    // keeps its own size and place; only a screen-space root is fitted to the screen.
    if (renderMode != RenderMode::WorldSpace && !dynamic_cast<RectTransform*>(rt->parent())) {
        const Rect area = RootArea();
        const float s = scaleFactor();
        // Size is in canvas units and the scale turns it back into pixels: a 540x960 area at scale
        // 0.5 gives a 1080x1920 root that covers 540x960 on screen.
        const Vector2 size(area.width / s, area.height / s);
        if (rt->sizeDelta.x != size.x || rt->sizeDelta.y != size.y) rt->sizeDelta = size;
        rt->pivot = Vector2(0.5f, 0.5f);
        const Vector3 scale(s, s, s), pos(area.center().x, area.center().y, 0);
        if (rt->localScale() != scale) rt->SetLocalScale(scale);
        if (rt->localPosition() != pos) rt->SetLocalPosition(pos);
        if (rt->localRotation() != Quaternion::identity()) rt->SetLocalRotation(Quaternion::identity());
    }
    const std::vector<UINode>& nodes = Nodes();
    const int n = static_cast<int>(nodes.size());
    // Fitters bottom-up: a parent's needs include its children's fitted sizes.
    for (int i = n - 1; i >= 0; --i) {
        const UINode& node = nodes[static_cast<size_t>(i)];
        if (!node.fitter || !node.layout || !node.fitter->isActiveAndEnabled() || !node.layout->isActiveAndEnabled())
            continue;
        // Children have higher indices than their parent, so counting down has already fitted
        // every size this call measures.
        node.fitter->Fit(*node.layout, ChildrenOf(nodes, i));
    }
    // Then anchors and groups top-down, each with its parent's rect.
    auto& rects = LayoutRects();
    // The buffer is shared by all canvases, so one Layout must finish before another starts.
    // Skipped nodes keep old values here, but nothing reads them, as their subtrees are skipped
    // with them.
    rects.resize(nodes.size());
    for (int i = 0; i < n;) {
        const UINode& node = nodes[static_cast<size_t>(i)];
        if (!node.rect || !node.go->activeInHierarchy()) {
            i = node.end;
            continue;
        }
        if (node.parent < 0) {
            rects[0] = node.rect->rect();
        } else {
            const Rect& up = rects[static_cast<size_t>(node.parent)];
            // Comes before LayoutIn, so that the anchors and size set here count in this same
            // pass.
            if (node.fill && node.fill->isActiveAndEnabled()) FillScreen(*node.rect);
            node.rect->LayoutIn(up);
            rects[static_cast<size_t>(i)] = node.rect->RectIn(up);
        }
        // Runs once the group's own rect is known and before the loop reaches the children, whose
        // rects then follow from what it set.
        if (node.layout && node.layout->isActiveAndEnabled())
            node.layout->Arrange(rects[static_cast<size_t>(i)], ChildrenOf(nodes, i));
        // A nested canvas lays out its own tree.
        i = node.nestedCanvas ? node.end : i + 1;
    }
}

// ---- graphics and hits --------------------------------------------------------------------------

std::vector<Graphic*> Canvas::GraphicsInOrder() const {
    std::vector<Graphic*> out;
    CollectGraphicsInOrder(out);
    return out;
}

// Takes every Graphic on an object, not just the first one a node records, and does not need a
// RectTransform. Graphics on a nested canvas's own object are included, those below it are not.
void Canvas::CollectGraphicsInOrder(std::vector<Graphic*>& out) const {
    out.clear();
    const std::vector<UINode>& nodes = Nodes();
    for (int i = 0; i < static_cast<int>(nodes.size());) {
        const UINode& node = nodes[static_cast<size_t>(i)];
        if (!node.go->activeInHierarchy()) {
            i = node.end;
            continue;
        }
        for (auto& c : node.go->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) out.push_back(g);
        i = node.nestedCanvas ? node.end : i + 1;
    }
}

// Visits graphics in drawing order and lets each hit replace the last, so the one drawn on top
// wins; null when nothing is hit. Graphics under a nested canvas are found only by asking that
// canvas.
Graphic* Canvas::RaycastTop(const Vector2& p) const {
    Graphic* top = nullptr;
    // Per mask scope: a = whether the point is inside it, b = masks outside the point so far.
    int outsideMasks = 0;
    HitWalker().Walk(
        *this,
        [&](int, const UINode& node, const WalkState& st) {
            Graphic* g = node.graphic;
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled() || !st.blocksRaycasts) return;
            // The clip box is tested before anything asks for the transform, which is computed on
            // demand, so most misses stay cheap.
            if (st.clipped && !CanvasWalker::Contains(st.clip, p)) return;
            if (!CanvasWalker::Contains(st.xf(), st.rect, p)) return;
            // A graphic drawn where its mask is not (a cut-out) is hit there, and only there.
            const bool outsideTest = st.maskLevel > 0 && DrawsOutsideMasks(g);
            // Take a point inside an outer mask but outside an inner one: the count is 1, so an
            // ordinary graphic in the inner mask is missed and a cut-out there is hit. With the
            // point inside both the count is 0 and the answers swap.
            if (outsideTest ? outsideMasks == 0 : outsideMasks > 0) return;
            if (!g->RaycastLocation(p)) return;
            top = g;
        },
        [&](int, const UINode&, const WalkState& st, MaskScope& m) {
            // Remembers the result in the scope, so that leaving the mask takes back only what
            // entering it added. The mask's own graphic has been visited by now and is not tested
            // against its own mask.
            m.a = CanvasWalker::Contains(st.xf(), st.rect, p) ? 1 : 0;
            if (!m.a) ++outsideMasks;
        },
        [&](const MaskScope& m) {
            if (!m.a) --outsideMasks;
        },
        [&](int, const UINode& node, const WalkState& st) {
            // Nothing below a clip the point is outside of can be hit, nor below a mask it is
            // outside of, unless a cut-out lies there.
            if (st.clipped && !CanvasWalker::Contains(st.clip, p)) return false;
            if (node.mask && outsideMasks > 0 && !node.cutoutBelow && node.mask->MaskEnabled()) return false;
            return true;
        });
    return top;
}

// ---- all canvases -------------------------------------------------------------------------------

std::vector<Canvas*> Canvas::AllSorted() {
    std::vector<Canvas*> out;
    CollectSorted(out);
    return out;
}

void Canvas::CollectSorted(std::vector<Canvas*>& out) {
    out.clear();
    // Insertion keeps equal sorting orders in creation order without a sort buffer.
    for (Canvas* c : Live()) {
        // A canvas can be listed while inactive or disabled, so its state is checked again here.
        if (!c->isActiveAndEnabled()) continue;
        auto at = out.end();
        while (at != out.begin() && (*(at - 1))->sortingOrder > c->sortingOrder) --at;
        // With orders 0 and 5 in place, a new 0 steps back past the 5 and stops behind the first
        // 0.
        out.insert(at, c);
    }
}

void Canvas::LayoutAll() {
    static std::vector<Canvas*> order;  // kept between frames
    // The loop runs over this copy, so a canvas that joins or leaves the live list during a layout
    // does not disturb it.
    CollectSorted(order);
    for (Canvas* c : order) c->Layout();
}

// ---- groups -------------------------------------------------------------------------------------

GroupState GroupStateOf(const GameObject* go) {
    // Walks from the object itself up to the root: alphas multiply (0.5 under 0.5 gives 0.25), and
    // a single false flag is enough to switch interaction or raycasts off. A null object gives the
    // defaults.
    GroupState s;
    for (const GameObject* at = go; at; at = at->parent()) {
        for (auto& c : at->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // Leaves after this group's own values are applied, so it still counts but nothing
            // above it does.
            if (g->ignoreParentGroups) return s;
        }
    }
    return s;
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// The nearest enabled canvas, starting at the graphic's own object; a disabled one is passed over
// in favour of one further up.
Canvas* Graphic::canvas() const {
    for (GameObject* at = gameObject(); at; at = at->parent())
        if (auto* c = at->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

// Tests this graphic alone, without the masks and clips that RaycastTop applies. The group state
// comes last because it climbs the whole parent chain.
bool Graphic::Raycast(const Vector2& screenPoint) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
    if (!RaycastLocation(screenPoint)) return false;
    return GroupStateOf(gameObject()).blocksRaycasts;
}

Graphic* Mask::graphic() const { return gameObject()->GetComponent<Graphic>(); }

// The graphic gives the mask its shape, so without one the mask counts as off and the walker opens
// no scope for it.
bool Mask::MaskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

void Image::SetFillAmount(float v) { fillAmount = std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Canvas)
ENGINE_REGISTER_COMPONENT(engine::CanvasGroup)
ENGINE_REGISTER_COMPONENT(engine::ScreenFill)
ENGINE_REGISTER_COMPONENT(engine::Image)
ENGINE_REGISTER_COMPONENT(engine::RawImage)
ENGINE_REGISTER_COMPONENT(engine::Text)
ENGINE_REGISTER_COMPONENT(engine::Mask)
ENGINE_REGISTER_COMPONENT(engine::RectMask2D)
