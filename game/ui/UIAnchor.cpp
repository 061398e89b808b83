/*
 * Makes a UI object track this object's position. Awake looks up the layer's canvas and camera,
 * DoLock picks or creates the reference, and LateUpdate then moves it through Follow. Enabling,
 * disabling or destroying the anchor does the same to the reference, until RevokeLock lets it go.
 */
#include "game/ui/UIAnchor.h"

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(Runtime::UIAnchor)
ENGINE_REGISTER_METHOD(Runtime::UIAnchor, DoLock)
ENGINE_REGISTER_METHOD(Runtime::UIAnchor, RevokeLock)

namespace Runtime {

void UIAnchor::Awake() {
    UIManager* manager = UIManager::Instance();
    targetCanvas = manager->GetCanvas(_UILayerIndex);
    targetCamera = manager->GetCamera(_UILayerIndex);
}

void UIAnchor::Start() {
    if (_AutoStart) DoLock();
}

void UIAnchor::DoLock() {
    engine::GameObject* target = _Target.get();
    if (target == nullptr) return;
    if (_IsPrefab) {
        engine::Transform* parent = targetCanvas ? targetCanvas->transform() : nullptr;
        reference = engine::Instantiate(target, parent, true);
        // The template may be inactive, and its copy has to show.
        reference->SetActive(true);
    } else {
        reference = target;
    }
    // Placed before OnStart, so listeners find the reference already in position.
    Follow();
    OnStart.Invoke();
}

void UIAnchor::RevokeLock() { reference = nullptr; }

void UIAnchor::Follow() {
    engine::GameObject* ref = reference.get();
    if (ref == nullptr) return;
    const engine::Vector3 place = transform()->position();
    engine::Canvas* canvas = ref->GetComponentInParent<engine::Canvas>();
    if (canvas && canvas->renderMode != engine::RenderMode::WorldSpace) {
        // A screen-space canvas is laid out in screen pixels: follow the screen point.
        engine::Camera* world = UIManager::Instance()->GetCamera(UILayer::DEFAULT);
        if (world == nullptr) world = engine::Camera::main();
        if (world == nullptr) return;
        const engine::Vector3 screen = world->WorldToScreenPoint(place);
        // Keeps the reference's own z; only x and y come from the projected point.
        ref->transform()->SetPosition(engine::Vector3(screen.x, screen.y, ref->transform()->position().z));
        // Leaves before the facing step, so on such a canvas the rotation is untouched in either
        // mode.
        return;
    }
    ref->transform()->SetPosition(place);
    if (_AnchorMode == UIAnchorMode::AlwaysFaceCamera && targetCamera)
        ref->transform()->SetForward(targetCamera->transform()->forward());
}

void UIAnchor::LateUpdate() { Follow(); }

void UIAnchor::OnEnable() {
    if (engine::GameObject* ref = reference.get()) ref->SetActive(true);
    OnEnabled.Invoke();
}

void UIAnchor::OnDisable() {
    if (engine::GameObject* ref = reference.get()) ref->SetActive(false);
    OnDisabled.Invoke();
}

void UIAnchor::OnDestroy() {
    // Without _IsPrefab this destroys _Target itself; call RevokeLock first to keep it.
    if (engine::GameObject* ref = reference.get()) engine::Object::Destroy(ref);
    reference = nullptr;
}

}  // namespace Runtime
