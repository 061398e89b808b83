#pragma once
// A UI object that follows a scene object: the reference (the target itself, or a copy of a
// target template placed on a layer's canvas) is moved to this object's place after every
// frame's updates and, in AlwaysFaceCamera mode, turned to the layer camera's facing. On a
// screen-space canvas the place is this object's screen point through the game camera.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/UILayer.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace Runtime {

enum class UIAnchorMode { AlwaysFaceCamera = 0, FaceAsIs = 1 };

class UIAnchor : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> _Target;
    int _UILayerIndex = UILayer::OVERLAY;
    // _Target is a template: each lock places a copy of it.
    bool _IsPrefab = false;
    bool _AutoStart = false;
    UIAnchorMode _AnchorMode = UIAnchorMode::AlwaysFaceCamera;
    engine::EventList OnStart;
    engine::EventList OnEnabled;
    engine::EventList OnDisabled;
    engine::Ref<engine::Camera> targetCamera;
    engine::Ref<engine::Canvas> targetCanvas;

    template <class V>
    void Reflect(V& v) {
        v("_Target", _Target);
        v("_UILayerIndex", _UILayerIndex);
        v("_IsPrefab", _IsPrefab);
        v("_AutoStart", _AutoStart);
        v("_AnchorMode", _AnchorMode);
        v("OnStart", OnStart);
        v("OnEnabled", OnEnabled);
        v("OnDisabled", OnDisabled);
    }

    engine::GameObject* Reference() const { return reference.get(); }

    void DoLock();
    // Lets the reference go: it neither follows nor dies with the anchor any more.
    void RevokeLock();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Follow();
    engine::Ref<engine::GameObject> reference;
};

}  // namespace Runtime
