/*
 * Moves the followed camera on each fixed step to this object's position plus a stored offset,
 * either directly or through SmoothDamp.
 */
#include "game/crowd/CameraFollow.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace Runtime {

void CameraFollow::FixedUpdate() {
    if (!isFollowing || !cameraToFollow) return;
    engine::Transform* cam = cameraToFollow->transform();
    targetPos = transform()->position() + originPos;
    if (!_Damping) {
        cam->SetPosition(targetPos);
        return;
    }
    const engine::Vector3 current = cam->position();
    if (engine::Vector3::Distance(current, targetPos) <= _FollowTolerance) return;
    // The velocity is a member so that the smoothing carries on from one fixed step to the next
    // instead of starting from rest.
    cam->SetPosition(engine::Vector3::SmoothDamp(current, targetPos, velocity, _DampingTime, engine::Mathf::Infinity,
                                                 engine::Time::fixedDeltaTime()));
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::CameraFollow)
