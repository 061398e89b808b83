/*
 * Turns an object about its y axis while a finger drags over its collider. Start subscribes to
 * finger down and up; a down adds the update handler and an up removes it, so rays are cast only
 * during a touch. updateToken_ doubles as the touch state, 0 meaning that no update handler is
 * registered.
 */
#include "game/ui/SwipeRotate.h"

#include "engine/assets/Reflection.h"
#include "engine/input/Fingers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(Runtime::SwipeRotate)

namespace Runtime {

void SwipeRotate::Start() {
    camera = UIManager::Instance()->GetCamera(UILayer::DEFAULT);
    // The handlers sit in global events, so they hold a checked reference instead of a bare this.
    engine::Ref<SwipeRotate> self = this;
    downToken_ = engine::Fingers::OnFingerDown().Add([self](const engine::Finger& f) {
        if (self) self->OnEnter(f);
    });
    upToken_ = engine::Fingers::OnFingerUp().Add([self](const engine::Finger& f) {
        if (self) self->OnLeave(f);
    });
    rotation = 0;
}

void SwipeRotate::OnDestroy() {
    engine::Fingers::OnFingerDown().Remove(downToken_);
    engine::Fingers::OnFingerUp().Remove(upToken_);
    engine::Fingers::OnFingerUpdate().Remove(updateToken_);
    downToken_ = upToken_ = updateToken_ = 0;
}

void SwipeRotate::OnEnter(const engine::Finger&) {
    // A second finger down must not turn the object twice per frame.
    if (updateToken_ != 0) return;
    engine::Ref<SwipeRotate> self = this;
    updateToken_ = engine::Fingers::OnFingerUpdate().Add([self](const engine::Finger& f) {
        if (self) self->OnUpdate(f);
    });
}

void SwipeRotate::OnLeave(const engine::Finger&) {
    engine::Fingers::OnFingerUpdate().Remove(updateToken_);
    // Back to 0, or OnEnter would refuse the next touch.
    updateToken_ = 0;
}

void SwipeRotate::OnUpdate(const engine::Finger& finger) {
    engine::Camera* cam = camera.get();
    if (!finger.isActive || cam == nullptr || !isActiveAndEnabled()) return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(finger.screenPosition.x, finger.screenPosition.y, 0));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit)) return;
    // Tested on every update, so the turn pauses while the finger is off the collider. A collider
    // on a child object does not count.
    if (hit.collider == nullptr || hit.collider->gameObject() != gameObject()) return;
    const int width = engine::Screen::width();
    if (width <= 0) return;
    // With 180 degrees per swipe and a width of 1000, a 100 pixel drag to the right adds -18.
    rotation -= _RotationPerSwipe * finger.screenDelta.x / static_cast<float>(width);
    transform()->SetLocalRotation(engine::Quaternion::Euler(0, rotation, 0));
}

}  // namespace Runtime
