#pragma once
// Pointer events for the UI: the top-most raycast target under a pointer receives down, up,
// click, enter, exit, begin drag, drag, end drag and drop; each goes to the first object, from the
// hit one up through its parents, with a component handling it. Fingers and the mouse feed it;
// tests press buttons through the same path.
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Ref<GameObject> pointerEnter;     // the object under the pointer
    Ref<GameObject> pointerPress;     // the handler of the press
    Ref<GameObject> pointerDrag;      // the handler of the drag
    Ref<GameObject> rawPointerPress;  // the object first hit by the press
    bool dragging = false;
    bool used = false;
    // The mouse button behind the pointer: 0 left (and every touch), 1 right, 2 middle.
    int button = 0;
    void Use() { used = true; }
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Sent to the drag handler under a press before any drag starts (a scroll view stops gliding).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};

class EventSystem {
public:
    // Pixels a press must travel before it becomes a drag.
    static float pixelDragThreshold();
    static void SetPixelDragThreshold(float pixels);

    // The top-most raycast target under a screen point, or none.
    static GameObject* RaycastTop(const Vector2& screenPoint);
    // Whether a pointer is over a UI raycast target (the game ignores such touches).
    static bool IsPointerOverGameObject(int pointerId = -1);

    // Pointer input, in screen pixels with the origin at the bottom left.
    static void PointerDown(int pointerId, const Vector2& position);
    static void PointerMove(int pointerId, const Vector2& position);
    static void PointerUp(int pointerId, const Vector2& position);
    // Down and up at a point: how tests press a button.
    static void Click(const Vector2& position);
    // Down and up at the centre of an object's rect.
    static bool Press(GameObject* target);

    // Subscribes to the fingers once (the input layer calls it when it starts).
    static void AttachToFingers();
    // Forgets every pointer (Engine::Reset does it too).
    static void Reset();

    template <class H>
    static GameObject* HandlerFor(GameObject* go) {
        for (GameObject* at = go; at; at = at->parent())
            for (auto& c : at->components())
                if (dynamic_cast<H*>(c.get()) && !c->IsDestroyed()) {
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
                    return at;
                }
        return nullptr;
    }
};

}  // namespace engine
