#pragma once
// Keeps a camera at a fixed offset from this object, snapping or with critically damped
// smoothing; with damping the camera rests while it is within `_FollowTolerance` of its target.
// With a lead target set, the camera also moves part of the way towards it on the ground
// (`_Lead` of the way, within the limits ahead, behind and to the sides), so that what the
// player heads for comes into view while the object itself stays on the screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace Runtime {

class CameraFollow : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Damping", _Damping);
        v("_DampingTime", _DampingTime);
        v("_FollowTolerance", _FollowTolerance);
        v("_Lead", _Lead);
        v("_LeadAhead", _LeadAhead);
        v("_LeadBehind", _LeadBehind);
        v("_LeadSide", _LeadSide);
    }

    bool _Damping = false;
    float _DampingTime = 0.3f;
    float _FollowTolerance = 0;
    // Share of the way to the lead target (0: none), and the most the camera moves for it
    // along +z (ahead), -z (behind) and x (to each side), in world units.
    float _Lead = 0;
    float _LeadAhead = 0;
    float _LeadBehind = 0;
    float _LeadSide = 0;

    bool IsFollowing() const { return isFollowing; }
    void SetIsFollowing(bool value) { isFollowing = value; }
    const engine::Vector3& OriginPos() const { return originPos; }
    void SetOriginPos(const engine::Vector3& value) { originPos = value; }
    engine::Camera* CameraToFollow() const { return cameraToFollow.get(); }
    void SetCameraToFollow(engine::Camera* camera) { cameraToFollow = camera; }
    const engine::Vector3& TargetPos() const { return targetPos; }
    void SetLeadTarget(engine::Transform* target) { leadTarget = target; }
    // Where the lead puts the camera off its offset now (zero without a lead target).
    engine::Vector3 Lead() const;

    void FixedUpdate() override;

private:
    engine::Vector3 originPos{0, 0, 0};
    bool isFollowing = false;
    engine::Ref<engine::Camera> cameraToFollow;
    engine::Ref<engine::Transform> leadTarget;
    engine::Vector3 targetPos{0, 0, 0};
    engine::Vector3 velocity{0, 0, 0};
};

}  // namespace Runtime
