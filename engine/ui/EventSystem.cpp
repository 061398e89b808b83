/*
 * Turns pointer positions into calls on handler components of UI objects. A record per pointer id
 * lives in a shared map from the first down or move until the up, carrying the hovered object, the
 * press target, the drag target and the drag flag from one event to the next. Down picks the
 * targets by raycast, move updates hover and drives the drag, and up settles click, drop and end
 * of drag before it erases the record. Click and Press run through the same down and up, so they
 * obey the same raycast rules.
 */
#include "engine/ui/EventSystem.h"

#include <map>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A session's: Engine::Reset forgets every pointer.
struct State {
    std::map<int, PointerEventData> pointers;
    float pixelDragThreshold = 10;
};
State& S() { return Context().Get<State>(); }
std::map<int, PointerEventData>& Pointers() { return S().pointers; }

// Finds the nearest object, from target upwards, that handles H, then calls its H components in
// order. Returns that object even if a handler threw, so PointerDown can keep it as the press
// target; null means nobody handles H.
template <class H, class F>
GameObject* Send(GameObject* target, F&& call) {
    GameObject* handler = target ? EventSystem::HandlerFor<H>(target) : nullptr;
    if (!handler) return nullptr;
    for (size_t i = 0; i < handler->components().size(); ++i)
        if (auto* h = dynamic_cast<H*>(handler->components()[i].get())) {
            // A throwing handler is logged and the loop goes on, so one faulty component cannot
            // stop the rest of the pointer sequence.
            try {
                call(*h);
            } catch (const std::exception& e) {
                Log::Exception(e, "UI event on '" + handler->GetName() + "'");
            }
        }
    return handler;
}

void UpdateHover(PointerEventData& e, GameObject* over) {
    if (e.pointerEnter.get() == over) return;
    if (GameObject* old = e.pointerEnter.get())
        Send<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    // Changed after the exit call and before the enter call: an exit handler still reads the old
    // object in pointerEnter, an enter handler the new one.
    e.pointerEnter = over;
    if (over) Send<IPointerEnterHandler>(over, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

}  // namespace

GameObject* EventSystem::RaycastTop(const Vector2& screenPoint) {
    static std::vector<Canvas*> canvases;  // kept: a pointer move allocates nothing
    Canvas::CollectSorted(canvases);
    // Walks the sorted canvases backwards, so the last in the order is asked first and its hit
    // wins.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if ((*it)->renderMode == RenderMode::WorldSpace) continue;
        if (Graphic* g = (*it)->RaycastTop(screenPoint)) return g->gameObject();
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // A negative id asks about all pointers at once.
    if (pointerId < 0) {
        for (auto& [id, e] : Pointers())
            if (e.pointerEnter) return true;
        return false;
    }
    auto it = Pointers().find(pointerId);
    return it != Pointers().end() && it->second.pointerEnter;
}

void EventSystem::PointerDown(int pointerId, const Vector2& position) {
    PointerEventData& e = Pointers()[pointerId];
    // Starts from a blank record, so no press or drag of an earlier sequence with this id carries
    // over.
    e = PointerEventData{};
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = position;
    GameObject* hit = RaycastTop(position);
    UpdateHover(e, hit);
    e.rawPointerPress = hit;
    GameObject* press = Send<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // A click handler without a down handler still takes the press.
    if (!press && hit) press = HandlerFor<IPointerClickHandler>(hit);
    e.pointerPress = press;
    e.pointerDrag = hit ? HandlerFor<IDragHandler>(hit) : nullptr;
    if (GameObject* drag = e.pointerDrag.get())
        Send<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::PointerMove(int pointerId, const Vector2& position) {
    // Creates the record if there is none, so a pointer that moves without a press still hovers.
    PointerEventData& e = Pointers()[pointerId];
    e.pointerId = pointerId;
    e.delta = Vector2(position.x - e.position.x, position.y - e.position.y);
    e.position = position;
    UpdateHover(e, RaycastTop(position));
    if (GameObject* drag = e.pointerDrag.get()) {
        if (!e.dragging) {
            Vector2 d(position.x - e.pressPosition.x, position.y - e.pressPosition.y);
            // Compares squares to spare a root. With a threshold of 10, a move of (6, 8) gives 100
            // >= 100 and starts the drag; (6, 7) gives 85 and does not.
            if (d.sqrMagnitude() >= S().pixelDragThreshold * S().pixelDragThreshold) {
                e.dragging = true;
                Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            }
        }
        // Not an else: the move that begins a drag also sends its first OnDrag.
        if (e.dragging) Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::PointerUp(int pointerId, const Vector2& position) {
    auto it = Pointers().find(pointerId);
    if (it == Pointers().end()) return;
    // Works on a copy, so a handler that calls Reset cannot pull the record away during the calls
    // below. The erase at the end goes by id for the same reason.
    PointerEventData e = it->second;
    e.delta = Vector2(position.x - e.position.x, position.y - e.position.y);
    e.position = position;
    GameObject* over = RaycastTop(position);
    if (GameObject* press = e.pointerPress.get()) {
        Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        GameObject* clickTarget = over ? HandlerFor<IPointerClickHandler>(over) : nullptr;
        // A click needs the release to resolve to the object that took the press. If a child
        // handled the down and its parent handles clicks, the two differ and no click is sent.
        if (clickTarget == press && !e.dragging)
            Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging) {
        if (over) Send<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
        if (GameObject* drag = e.pointerDrag.get())
            Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    UpdateHover(e, nullptr);
    Pointers().erase(pointerId);
}

void EventSystem::Click(const Vector2& position) {
    const int id = 1000;  // a pointer no finger uses
    PointerDown(id, position);
    PointerUp(id, position);
}

bool EventSystem::Press(GameObject* target) {
    auto* rt = target ? dynamic_cast<RectTransform*>(target->transform()) : nullptr;
    if (!rt) return false;
    Rect r = rt->rect();
    // The rect is in local units, so its centre is computed first and then transformed: x = -50
    // with width 100 gives local x = 0.
    Vector3 c = rt->TransformPoint(Vector3(r.x + r.width / 2, r.y + r.height / 2, 0));
    Vector2 p(c.x, c.y);
    GameObject* hit = RaycastTop(p);
    bool reaches = false;
    // Checked before the click, whose handlers may change the hierarchy. The click is sent either
    // way; the result tells whether the hit object was the target or one of its descendants.
    for (GameObject* at = hit; at; at = at->parent())
        if (at == target) reaches = true;
    Click(p);
    return reaches;
}

// Sends no exit or end-drag events, and leaves the drag threshold as it was set.
void EventSystem::Reset() { Pointers().clear(); }

float EventSystem::pixelDragThreshold() { return S().pixelDragThreshold; }
void EventSystem::SetPixelDragThreshold(float pixels) { S().pixelDragThreshold = pixels; }

}  // namespace engine
