#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::vector<Canvas*>& Live() {
    static std::vector<Canvas*> live;
    return live;
}

std::function<Vector2()>& Provider() {
    static std::function<Vector2()> p;
    return p;
}

void Collect(GameObject* go, std::vector<Graphic*>& out, bool root) {
    if (!go->activeInHierarchy()) return;
    // A nested canvas draws itself.
    if (!root && go->GetComponent<Canvas>()) return;
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) out.push_back(g);
    for (auto& child : go->children()) Collect(child.get(), out, false);
}

}  // namespace

Canvas::~Canvas() { OnDisable(); }

void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(transform()))
        Log::Warning("Canvas on '" + gameObject()->GetName() + "' needs a RectTransform to lay out its children.");
}

void Canvas::OnEnable() {
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
    Layout();
}

void Canvas::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Vector2 Canvas::ScreenSize() {
    if (Provider()) return Provider()();
    return Vector2(540, 960);
}

void Canvas::SetScreenSizeProvider(std::function<Vector2()> provider) { Provider() = std::move(provider); }

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Logarithmic blend of the width and height ratios.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

void Canvas::Layout() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    if (renderMode != RenderMode::WorldSpace && !dynamic_cast<RectTransform*>(rt->parent())) {
        Vector2 screen = ScreenSize();
        float s = scaleFactor();
        rt->sizeDelta = Vector2(screen.x / s, screen.y / s);
        rt->pivot = Vector2(0.5f, 0.5f);
        rt->SetLocalScale(Vector3(s, s, s));
        rt->SetLocalPosition(Vector3(screen.x / 2, screen.y / 2, 0));
        rt->SetLocalRotation(Quaternion::identity());
    }
    for (auto& child : gameObject()->children())
        if (auto* c = dynamic_cast<RectTransform*>(child->transform())) c->Layout();
}

std::vector<Graphic*> Canvas::GraphicsInOrder() const {
    std::vector<Graphic*> out;
    CollectGraphicsInOrder(out);
    return out;
}

void Canvas::CollectGraphicsInOrder(std::vector<Graphic*>& out) const {
    out.clear();
    Collect(gameObject(), out, true);
}

std::vector<Canvas*> Canvas::AllSorted() {
    std::vector<Canvas*> out;
    CollectSorted(out);
    return out;
}

void Canvas::CollectSorted(std::vector<Canvas*>& out) {
    out.clear();
    // Insertion keeps equal sorting orders in creation order without a sort buffer.
    for (Canvas* c : Live()) {
        if (!c->isActiveAndEnabled()) continue;
        auto at = out.end();
        while (at != out.begin() && (*(at - 1))->sortingOrder > c->sortingOrder) --at;
        out.insert(at, c);
    }
}

void Canvas::LayoutAll() {
    static std::vector<Canvas*> order;  // kept between frames
    CollectSorted(order);
    for (Canvas* c : order) c->Layout();
}

GroupState GroupStateOf(const GameObject* go) {
    GroupState s;
    for (const GameObject* at = go; at; at = at->parent()) {
        for (auto& c : at->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            if (g->ignoreParentGroups) return s;
        }
    }
    return s;
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    for (GameObject* at = gameObject(); at; at = at->parent())
        if (auto* c = at->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

bool Graphic::Raycast(const Vector2& screenPoint) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
    return GroupStateOf(gameObject()).blocksRaycasts;
}

void Image::SetFillAmount(float v) { fillAmount = std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Canvas)
ENGINE_REGISTER_COMPONENT(engine::CanvasGroup)
ENGINE_REGISTER_COMPONENT(engine::Image)
ENGINE_REGISTER_COMPONENT(engine::RawImage)
ENGINE_REGISTER_COMPONENT(engine::Text)

