/*
 * Works out a rectangle's size and place from its parent's, and shifts localPosition when the
 * parent changes. Sizes are computed on demand by climbing: size() asks parentRect(), which asks
 * the parent's rect(), until a root answers with its plain sizeDelta. Positions depend on
 * lastReference_, the anchor point that localPosition was last matched to; Layout() and LayoutIn()
 * compare it with the current point and move by the difference. The variants ending in In take the
 * parent's rect as an argument and so skip the climb.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"

namespace engine {

Rect RectTransform::parentRect() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect();
    return Rect(-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y);
}

Vector2 RectTransform::size() const {
    // A root must stop here: parentRect() would hand back its own size, and anchors of 0 and 1
    // would then count sizeDelta twice.
    if (!dynamic_cast<RectTransform*>(parent())) return sizeDelta;
    Rect p = parentRect();
    // The anchor span plus sizeDelta: anchors 0 and 1 in a parent 400 wide with a sizeDelta of -20
    // give 380.
    return Vector2((anchorMax.x - anchorMin.x) * p.width + sizeDelta.x,
                   (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y);
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
}

Vector2 RectTransform::AnchorReference() const {
    if (!dynamic_cast<RectTransform*>(parent())) return Vector2(0, 0);
    return AnchorReferenceIn(parentRect());
}

// The point between the two anchors at the pivot's fraction. With p.x -200, width 400, anchors
// 0.25 and 0.75 and pivot 0, amin.x is -100, amax.x is 100 and the result is -100.
Vector2 RectTransform::AnchorReferenceIn(const Rect& p) const {
    Vector2 amin(p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height);
    Vector2 amax(p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height);
    return Vector2(amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y);
}

Rect RectTransform::RectIn(const Rect& p) const {
    Vector2 s((anchorMax.x - anchorMin.x) * p.width + sizeDelta.x,
              (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y);
    return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
}

void RectTransform::LayoutIn(const Rect& parentRect) {
    Vector2 ref = AnchorReferenceIn(parentRect);
    // The first call only records the reference and leaves localPosition alone. Later calls move
    // by the change, so the anchored position survives: a reference going from 200 to 250 takes x
    // from 180 to 230, still -20 from it.
    if (!anchored_) {
        anchored_ = true;
        lastReference_ = ref;
    } else if (ref.x != lastReference_.x || ref.y != lastReference_.y) {
        Vector3 lp = localPosition();
        SetLocalPosition(Vector3(lp.x + ref.x - lastReference_.x, lp.y + ref.y - lastReference_.y, lp.z));
        lastReference_ = ref;
    }
}

void RectTransform::SetAnchoredPositionIn(const Rect& parentRect, const Vector2& p) {
    Vector2 ref = AnchorReferenceIn(parentRect);
    anchored_ = true;
    lastReference_ = ref;
    Vector3 lp = localPosition();
    if (lp.x != ref.x + p.x || lp.y != ref.y + p.y) SetLocalPosition(Vector3(ref.x + p.x, ref.y + p.y, lp.z));
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = localPosition();
    // Until the next layout localPosition still belongs to the old reference, so measuring from a
    // fresh one would report a shift nobody made.
    Vector2 ref = anchored_ ? lastReference_ : AnchorReference();
    return Vector2(lp.x - ref.x, lp.y - ref.y);
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    Vector2 ref = AnchorReference();
    anchored_ = true;
    lastReference_ = ref;
    Vector3 lp = localPosition();
    SetLocalPosition(Vector3(ref.x + p.x, ref.y + p.y, lp.z));
}

void RectTransform::Layout() {
    Vector2 ref = AnchorReference();
    if (!anchored_) {
        anchored_ = true;
        lastReference_ = ref;
    } else if (ref.x != lastReference_.x || ref.y != lastReference_.y) {
        Vector3 lp = localPosition();
        SetLocalPosition(Vector3(lp.x + ref.x - lastReference_.x, lp.y + ref.y - lastReference_.y, lp.z));
        lastReference_ = ref;
    }
    // A child without a RectTransform is passed over together with everything below it.
    for (auto& child : gameObject()->children())
        if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) rt->Layout();
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float s) {
    Vector2 ap = anchoredPosition();
    Rect p = parentRect();
    if (horizontal)
        sizeDelta.x = s - (anchorMax.x - anchorMin.x) * p.width;
    else
        sizeDelta.y = s - (anchorMax.y - anchorMin.y) * p.height;
    SetAnchoredPosition(ap);
}

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    return Vector2(ap.x - sizeDelta.x * pivot.x, ap.y - sizeDelta.y * pivot.y);
}

Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return Vector2(ap.x + sizeDelta.x * (1 - pivot.x), ap.y + sizeDelta.y * (1 - pivot.y));
}

void RectTransform::SetOffsetMin(const Vector2& v) {
    // The opposite corner is read before sizeDelta changes, since it is derived from it. With an
    // anchored x of 10, sizeDelta 100 and pivot 0.5 it is 60; a new minimum of -20 gives sizeDelta
    // 80 and anchored x 20, and the maximum stays 60.
    Vector2 omax = offsetMax();
    sizeDelta = Vector2(omax.x - v.x, omax.y - v.y);
    SetAnchoredPosition(Vector2(v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y));
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 omin = offsetMin();
    sizeDelta = Vector2(v.x - omin.x, v.y - omin.y);
    SetAnchoredPosition(Vector2(omin.x + sizeDelta.x * pivot.x, omin.y + sizeDelta.y * pivot.y));
}

void RectTransform::StretchToParent() {
    anchorMin = Vector2(0, 0);
    anchorMax = Vector2(1, 1);
    sizeDelta = Vector2(0, 0);
    SetAnchoredPosition(Vector2(0, 0));
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = TransformPoint(Vector3(r.x, r.y, 0));
    out[1] = TransformPoint(Vector3(r.x, r.y + r.height, 0));
    out[2] = TransformPoint(Vector3(r.x + r.width, r.y + r.height, 0));
    out[3] = TransformPoint(Vector3(r.x + r.width, r.y, 0));
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    // Testing in local space lets a rotated or scaled rect be checked as a plain box. Points on
    // the edges count as inside.
    Vector3 local = InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, position().z));
    Rect r = rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::RectTransform)
