#pragma once
// A scrolled view of a content rect larger than its viewport (the shop lists): the content
// follows a drag, glides on with inertia after release, and is held within the viewport,
// firmly (Clamped) or with a rubber band that springs back (Elastic). Put a RectMask2D or a Mask
// on the viewport to clip the content.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    // Defaults to this object's own rect.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the rubber band takes to spring back.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Runs whenever the content moves.
    EventList onValueChanged;

    template <class V>
    void Reflect(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("elasticity", elasticity);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("onValueChanged", onValueChanged);
    }

    // Canvas units per second.
    const Vector2& velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2(0, 0); }
    bool dragging() const { return dragging_; }
    // 0 at the bottom (left), 1 at the top (right); 0 when the content fits the viewport.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);

    // A touch on the list (a row included) stops its glide.
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    // The content's box and the viewport's, both in the viewport's space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

private:
    RectTransform* View() const;
    // How far the content, moved by delta, must go back to sit within the viewport.
    Vector2 CalculateOffset(const Vector2& delta) const;
    Vector2 LocalPointer(const Vector2& screen) const;
    void SetContentPosition(const Vector2& p);
    void SetNormalized(int axis, float value);
    float Normalized(int axis) const;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace engine
