#pragma once
// An object turned about its up axis by horizontal swipes that start on its own collider: a
// swipe across the full screen width turns it by _RotationPerSwipe degrees, dragging right
// turning it the negative way.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/Finger.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace Runtime {

class SwipeRotate : public engine::MonoBehaviour {
public:
    float _RotationPerSwipe = 180;
    engine::Ref<engine::Camera> camera;
    engine::Vector3 oriRotate;
    float rotation = 0;

    template <class V>
    void Reflect(V& v) {
        v("_RotationPerSwipe", _RotationPerSwipe);
    }

    void Start() override;
    void OnDestroy() override;

    void OnEnter(const engine::Finger& finger);
    void OnLeave(const engine::Finger& finger);
    void OnUpdate(const engine::Finger& finger);

private:
    int downToken_ = 0;
    int upToken_ = 0;
    int updateToken_ = 0;
};

}  // namespace Runtime
