/*
 * Moves a content rect inside a viewport by drag, glide and spring-back. The drag handlers place
 * the content directly from the pointer, while LateUpdate() measures the drag's speed and, once
 * dragging_ is off, uses velocity_ to carry the content on or pull it back. Both ask
 * CalculateOffset() how far the content is past an end, which compares two boxes in the viewport's
 * space. Moves go through SetContentPosition(), which honours the enabled axes and raises
 * onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// The rubber band: pulling past the end moves less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // Guards the division below.
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    // The result nears viewSize but does not pass it: 100 past the end of a view of 200 gives 1 -
    // 1 / 1.275, about 0.216, times 200, so about 43.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return Rect();
    // The corners go through world space into the viewport's, so the content's own scale and
    // rotation are counted; the box is the smallest upright one around them.
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& w : corners) {
        const Vector3 p = v->InverseTransformPoint(w);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Content smaller than the view counts as the view's size, placed by its pivot, so a short
    // list rests at its top (for a top pivot) instead of anywhere.
    const Rect view = ViewBounds();
    // For a view 300 high, content 100 high and pivot.y 1, extraY is 200: the bottom drops by 200
    // and the top stays where it is.
    const float extraX = view.width - (x1 - x0), extraY = view.height - (y1 - y0);
    if (extraX > 0) {
        x0 -= extraX * c->pivot.x;
        x1 += extraX * (1 - c->pivot.x);
    }
    if (extraY > 0) {
        y0 -= extraY * c->pivot.y;
        y1 += extraY * (1 - c->pivot.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset(0, 0);
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    // Content is moved in its parent's units; the bounds are in the viewport's. They agree for
    // a content placed directly in the viewport, the usual set-up.
    const float minX = c.x + delta.x, maxX = c.x + c.width + delta.x;
    const float minY = c.y + delta.y, maxY = c.y + c.height + delta.y;
    // The padding in ContentBounds() makes the content at least as large as the view, so one end
    // at most is open on an axis. A view from -100 to 100 and content from -80 to 220 give an
    // offset of -20.
    if (horizontal) {
        if (minX > view.x)
            offset.x = view.x - minX;
        else if (maxX < view.x + view.width)
            offset.x = view.x + view.width - maxX;
    }
    if (vertical) {
        if (maxY < view.y + view.height)
            offset.y = view.y + view.height - maxY;
        else if (minY > view.y)
            offset.y = view.y - minY;
    }
    return offset;
}

// Measured against the viewport, which stays still during a drag; measured against the content,
// the pointer's position would change with each move it causes.
Vector2 ScrollRect::LocalPointer(const Vector2& screen) const {
    RectTransform* v = View();
    if (!v) return screen;
    const Vector3 p = v->InverseTransformPoint(Vector3(screen.x, screen.y, v->position().z));
    return Vector2(p.x, p.y);
}

void ScrollRect::SetContentPosition(const Vector2& p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    Vector2 next(horizontal ? p.x : now.x, vertical ? p.y : now.y);
    // An unchanged position returns before the event, so listeners hear only of real moves.
    if (next.x == now.x && next.y == now.y) return;
    c->SetAnchoredPosition(next);
    // A listener that throws a standard exception is logged, and the scrolling that called it
    // carries on.
    try {
        onValueChanged.Invoke();
    } catch (const std::exception& e) {
        Log::Exception(e, "ScrollRect onValueChanged on '" + gameObject()->GetName() + "'");
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { StopMovement(); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    StopMovement();
    dragging_ = true;
    pointerStart_ = LocalPointer(e.position);
    contentStart_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    const Vector2 local = LocalPointer(e.position);
    // Taken from the start of the drag rather than added to the last position, so the rubber
    // band's give does not build up from event to event.
    Vector2 position = contentStart_ + (local - pointerStart_);
    // The bounds describe the content where it is now, so the wanted position is passed as a
    // difference from the current one.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    const Rect view = ViewBounds();
    if (movementType != MovementType::Unrestricted) position = position + offset;
    // Elastic: back from the end by the rubber band's give.
    if (movementType == MovementType::Elastic) {
        // The offset has already put the content at its end; this lets it back out by the reduced
        // amount. Pulled 100 past the left end of a view of 200, offset.x is -100, RubberDelta
        // gives about -43, and the content rests 43 past the end.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

// velocity_ is left as it is, and LateUpdate() glides on from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    StopMovement();
    // Otherwise the first drag frame after enabling could measure speed from a position recorded
    // before the pause.
    hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    // Unscaled time keeps the list moving while game time is slowed or stopped. A zero step is
    // refused because the speed below is divided by it.
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    const Vector2 offset = CalculateOffset(Vector2(0, 0));
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (!(axis == 0 ? horizontal : vertical)) {
                SetAxis(velocity_, axis, 0);
                continue;
            }
            const float off = Axis(offset, axis);
            float speed = Axis(velocity_, axis);
            // Past an end, the spring replaces the glide and aims at p + off, the position where
            // the edges meet. The floor on elasticity keeps the smoothing time above zero.
            if (movementType == MovementType::Elastic && off != 0) {
                const float p = Axis(position, axis);
                SetAxis(position, axis,
                        Mathf::SmoothDamp(p, p + off, speed, std::max(elasticity, 1e-3f), Mathf::Infinity, dt));
                if (std::abs(speed) < 1) speed = 0;
                SetAxis(velocity_, axis, speed);
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 falls to about 367 after half a second, in however many frames.
                // Below 1 it is cut to zero, as the decay alone would not reach it.
                speed *= std::pow(decelerationRate, dt);
                if (std::abs(speed) < 1) speed = 0;
                SetAxis(velocity_, axis, speed);
                SetAxis(position, axis, Axis(position, axis) + speed * dt);
            } else {
                SetAxis(velocity_, axis, 0);
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checked on the new position before it is applied, so the content is not shown past
            // its end; an axis that had to be pushed back also loses its speed.
            const Vector2 back = CalculateOffset(position - c->anchoredPosition());
            position = position + back;
            if (back.x != 0) velocity_.x = 0;
            if (back.y != 0) velocity_.y = 0;
        }
        SetContentPosition(position);
    }
    const Vector2 now = c->anchoredPosition();
    if (dragging_ && inertia && hasPrev_) {
        const Vector2 fresh = (now - prevPosition_) / dt;
        // Blends the measured speed in over several frames to even out jitter: a frame of 0.02 s
        // takes a fifth of it, one of 0.1 s or more takes it whole. Holding still before release
        // lets the speed die away, so no glide follows.
        const float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    prevPosition_ = now;
    hasPrev_ = true;
}

float ScrollRect::Normalized(int axis) const {
    const Rect view = ViewBounds(), c = ContentBounds();
    const float cMin = axis == 0 ? c.x : c.y, cSize = axis == 0 ? c.width : c.height;
    const float vMin = axis == 0 ? view.x : view.y, vSize = axis == 0 ? view.width : view.height;
    // Content that fits has no range to divide by.
    if (cSize <= vSize) return 0;
    // Content from -250 to 250 in a view from -100 to 100 gives 150 / 300, so 0.5.
    return std::clamp((vMin - cMin) / (cSize - vSize), 0.0f, 1.0f);
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = content.get();
    if (!c) return;
    const Rect view = ViewBounds(), b = ContentBounds();
    const float cMin = axis == 0 ? b.x : b.y, cSize = axis == 0 ? b.width : b.height;
    const float vMin = axis == 0 ? view.x : view.y, vSize = axis == 0 ? view.width : view.height;
    if (cSize <= vSize) return;
    // The inverse of Normalized(): at 1 the content's lower edge sits the whole surplus below the
    // view's, so the upper edges meet.
    const float wantedMin = vMin - std::clamp(value, 0.0f, 1.0f) * (cSize - vSize);
    Vector2 p = c->anchoredPosition();
    SetAxis(p, axis, Axis(p, axis) + wantedMin - cMin);
    const bool h = horizontal, v = vertical;
    // SetContentPosition() ignores a disabled axis, so the requested one is switched on for the
    // call, letting code scroll where dragging is off.
    horizontal = horizontal || axis == 0;
    vertical = vertical || axis == 1;
    SetContentPosition(p);
    horizontal = h;
    vertical = v;
}

float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }
float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::ScrollRect)
