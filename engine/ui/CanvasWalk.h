#pragma once
// Walks a canvas's nodes in drawing order with what applies at each one: the combined canvas
// groups, the screen clip of the RectMask2Ds above it and the stencil level of its Masks. The
// drawing and the pointer hits share it, so what is hit is what is shown. Scratch stacks are
// kept between walks: a warm walk allocates nothing.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

struct WalkState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
    int maskLevel = 0;
    Rect rect;  // the node's rect in its local space
    // Local -> screen, read from the transform only when asked (most hit tests never ask).
    const Affine2& xf() const {
        if (!xfReady_) {
            xf_ = Affine2::From(transform_->localToWorldMatrix());
            xfReady_ = true;
        }
        return xf_;
    }
    void SetTransform(const Transform* t) {
        transform_ = t;
        xfReady_ = false;
    }

private:
    const Transform* transform_ = nullptr;
    mutable Affine2 xf_;
    mutable bool xfReady_ = false;
};

struct MaskScope {
    int end = 0;
    int level = 0;          // the level inside the mask
    uint32_t a = 0, b = 0;  // the visitor's own data
};

class CanvasWalker {
public:
    // visit(index, node, state) for every active node with a RectTransform; for a node with an
    // enabled Mask, enterMask(index, node, state, scope) right after (it fills scope.a/b), and
    // exitMask(scope) once its subtree is done. Inactive subtrees and nested canvases' subtrees
    // are skipped.
    template <class Visit, class EnterMask, class ExitMask>
    void Walk(const Canvas& canvas, Visit&& visit, EnterMask&& enterMask, ExitMask&& exitMask) {
        Walk(canvas, visit, enterMask, exitMask, [](int, const UINode&, const WalkState&) { return true; });
    }
    // The same; descend(index, node, state), asked after a node's own scopes began, may skip
    // the node's children (a pointer outside a clip reaches none of them).
    template <class Visit, class EnterMask, class ExitMask, class Descend>
    void Walk(const Canvas& canvas, Visit&& visit, EnterMask&& enterMask, ExitMask&& exitMask, Descend&& descend) {
        const std::vector<UINode>& nodes = canvas.Nodes();
        rects_.resize(nodes.size());
        groups_.clear();
        clips_.clear();
        masks_.clear();
        WalkState st;
        const int n = static_cast<int>(nodes.size());
        for (int i = 0; i < n;) {
            while (!masks_.empty() && masks_.back().end <= i) {
                exitMask(masks_.back());
                masks_.pop_back();
            }
            while (!groups_.empty() && groups_.back().end <= i) groups_.pop_back();
            while (!clips_.empty() && clips_.back().end <= i) clips_.pop_back();
            const UINode& node = nodes[static_cast<size_t>(i)];
            if (!node.rect || !node.go->activeInHierarchy()) {
                i = node.end;
                continue;
            }
            rects_[static_cast<size_t>(i)] =
                node.parent < 0 ? node.rect->rect() : node.rect->RectIn(rects_[static_cast<size_t>(node.parent)]);
            if (node.group && node.group->isActiveAndEnabled()) {
                const CanvasGroup& g = *node.group;
                GroupScope s;
                s.end = node.end;
                const GroupScope* up = g.ignoreParentGroups || groups_.empty() ? nullptr : &groups_.back();
                s.alpha = (up ? up->alpha : 1) * g.alpha;
                s.interactable = (up ? up->interactable : true) && g.interactable;
                s.blocksRaycasts = (up ? up->blocksRaycasts : true) && g.blocksRaycasts;
                groups_.push_back(s);
            }
            if (groups_.empty()) {
                st.alpha = 1;
                st.interactable = st.blocksRaycasts = true;
            } else {
                st.alpha = groups_.back().alpha;
                st.interactable = groups_.back().interactable;
                st.blocksRaycasts = groups_.back().blocksRaycasts;
            }
            st.clipped = !clips_.empty();
            if (st.clipped) st.clip = clips_.back().clip;
            st.maskLevel = masks_.empty() ? 0 : masks_.back().level;
            st.SetTransform(node.rect);
            st.rect = rects_[static_cast<size_t>(i)];
            visit(i, node, st);
            if (node.mask && node.mask->MaskEnabled()) {
                MaskScope m;
                m.end = node.end;
                m.level = st.maskLevel + 1;
                enterMask(i, node, st, m);
                masks_.push_back(m);
            }
            if (node.rectMask && node.rectMask->isActiveAndEnabled()) {
                const Vector4& p = node.rectMask->padding;
                Rect r(st.rect.x + p.x, st.rect.y + p.y, st.rect.width - p.x - p.z, st.rect.height - p.y - p.w);
                Rect screen = ScreenBounds(st.xf(), r);
                if (st.clipped) screen = Intersect(screen, st.clip);
                clips_.push_back({node.end, screen});
            }
            if (node.nestedCanvas) {
                i = node.end;
                continue;
            }
            if (node.end > i + 1) {
                st.clipped = !clips_.empty();
                if (st.clipped) st.clip = clips_.back().clip;
                if (!descend(i, node, st)) {
                    i = node.end;
                    continue;
                }
            }
            ++i;
        }
        while (!masks_.empty()) {
            exitMask(masks_.back());
            masks_.pop_back();
        }
    }

    // The axis-aligned screen box of a local rect.
    static Rect ScreenBounds(const Affine2& xf, const Rect& r) {
        const Vector2 c[4] = {xf.Apply(r.x, r.y), xf.Apply(r.x, r.y + r.height),
                              xf.Apply(r.x + r.width, r.y + r.height), xf.Apply(r.x + r.width, r.y)};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vector2& v : c) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    static bool Contains(const Rect& r, const Vector2& p) {
        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    }
    // Whether a screen point falls inside a local rect placed by xf (any rotation or scale).
    static bool Contains(const Affine2& xf, const Rect& r, const Vector2& p) {
        const float det = xf.a * xf.d - xf.b * xf.c;
        if (det == 0) return false;
        const float dx = p.x - xf.tx, dy = p.y - xf.ty;
        const float lx = (xf.d * dx - xf.c * dy) / det, ly = (-xf.b * dx + xf.a * dy) / det;
        return lx >= r.x && lx <= r.x + r.width && ly >= r.y && ly <= r.y + r.height;
    }

private:
    struct GroupScope {
        int end = 0;
        float alpha = 1;
        bool interactable = true, blocksRaycasts = true;
    };
    struct ClipScope {
        int end = 0;
        Rect clip;
    };
    std::vector<Rect> rects_;
    std::vector<GroupScope> groups_;
    std::vector<ClipScope> clips_;
    std::vector<MaskScope> masks_;
};

}  // namespace engine
