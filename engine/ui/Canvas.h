#pragma once
// A UI layer. The canvas root fills the screen, or its safe area, scaled from a reference
// resolution, and lays its rect tree out each frame; graphics under it are drawn in hierarchy
// order and take pointer raycasts top-most first.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"

namespace engine {

class Camera;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class Mask;
class ScreenFill;
class RectMask2D;
class RectTransform;

// One object of a canvas's tree with the UI components it carries, in drawing order.
struct UINode {
    GameObject* go = nullptr;
    RectTransform* rect = nullptr;  // none for an object without a RectTransform (skipped)
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    ScreenFill* fill = nullptr;
    bool nestedCanvas = false;  // laid out here; it draws and takes hits itself
    // A graphic below draws where a mask is not (a cut-out): hits outside the mask still count.
    bool cutoutBelow = false;
    enum class Kind : uint8_t { None, Image, RawImage, Text, Other } kind = Kind::None;  // of the graphic
    int parent = -1;
    int end = 0;  // one past the last node of this subtree
};

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// How the scale follows a screen of another shape than the reference resolution.
// MatchWidthOrHeight blends the width and height ratios by matchWidthOrHeight; Expand scales by
// the side that fits, so the whole reference rectangle is always on screen (the canvas grows
// along the other side); Shrink scales by the other side, so the canvas never exceeds it.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // The root covers only the screen's safe area, so nothing under it sits under a notch.
    bool fitSafeArea = false;

    template <class V>
    void Reflect(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("worldCamera", worldCamera);
        v("planeDistance", planeDistance);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("screenMatchMode", screenMatchMode);
        v("fitSafeArea", fitSafeArea);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    float scaleFactor() const;
    // Sizes the root to the screen and lays the tree out: fitters bottom-up, then anchors and
    // layout groups top-down.
    void Layout();
    // Graphics of this canvas in drawing order (later ones on top), active and enabled only.
    std::vector<Graphic*> GraphicsInOrder() const;
    void CollectGraphicsInOrder(std::vector<Graphic*>& out) const;
    // The tree in drawing order, rebuilt only when objects or components come or go.
    const std::vector<UINode>& Nodes() const;
    // The top-most raycast target under a screen point, through the masks above each one.
    Graphic* RaycastTop(const Vector2& screenPoint) const;
    // Notes that the graphic of node i draws outside its masks (the drawing finds out each frame).
    void MarkCutout(int i) const;

    // Enabled canvases, lowest sorting order first.
    static std::vector<Canvas*> AllSorted();
    // The same into a caller's buffer (per-frame users keep one between frames).
    static void CollectSorted(std::vector<Canvas*>& out);
    // Lays out every canvas for the screen size; the frame's input phase runs it.
    static void LayoutAll();
    // The screen size the UI lays out against (the window's, or a headless default).
    static Vector2 ScreenSize();
    // The screen's safe area in the same pixels as ScreenSize.
    static Rect SafeArea();
    // Where the root of a screen-space canvas lies: the screen, or its safe area.
    Rect RootArea() const;
    static void SetScreenSizeProvider(std::function<Vector2()> provider);

private:
    void BuildNodes() const;
    // Sizes a ScreenFill's rect to the whole screen around the root.
    void FillScreen(RectTransform& rt) const;
    mutable std::vector<UINode> nodes_;
    mutable std::uint64_t nodesStamp_ = 0;
};

// Stretches its object past the safe area of a canvas that keeps to it, over the whole screen:
// a backdrop (a window's dim) then leaves no bare strip at a notch. Its parent must cover the
// canvas root (a window's root does).
class ScreenFill : public Behaviour {
public:
    template <class V>
    void Reflect(V&) {}
};

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    template <class V>
    void Reflect(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }
};

// The combined effect of the canvas groups above an object.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject* go);

}  // namespace engine
