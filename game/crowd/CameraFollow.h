#pragma once
// Keeps a camera at a fixed offset from this object, snapping or with critically damped
// smoothing; with damping the camera rests while it is within `_FollowTolerance` of its target.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace Runtime {

class CameraFollow : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Damping", _Damping);
        v("_DampingTime", _DampingTime);
        v("_FollowTolerance", _FollowTolerance);
    }

    bool _Damping = false;
    float _DampingTime = 0.3f;
    float _FollowTolerance = 0;

    bool IsFollowing() const { return isFollowing; }
    void SetIsFollowing(bool value) { isFollowing = value; }
    const engine::Vector3& OriginPos() const { return originPos; }
    void SetOriginPos(const engine::Vector3& value) { originPos = value; }
    engine::Camera* CameraToFollow() const { return cameraToFollow.get(); }
    void SetCameraToFollow(engine::Camera* camera) { cameraToFollow = camera; }
    const engine::Vector3& TargetPos() const { return targetPos; }

    void FixedUpdate() override;

private:
    engine::Vector3 originPos{0, 0, 0};
    bool isFollowing = false;
    engine::Ref<engine::Camera> cameraToFollow;
    engine::Vector3 targetPos{0, 0, 0};
    engine::Vector3 velocity{0, 0, 0};
};

}  // namespace Runtime
