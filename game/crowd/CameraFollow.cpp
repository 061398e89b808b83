/*
 * Each fixed step aims the camera at this object's position plus a stored offset plus the clamped
 * lead, then jumps there or eases towards it. Nothing moves until following is on and a camera is
 * set.
 */
#include "game/crowd/CameraFollow.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace Runtime {

engine::Vector3 CameraFollow::Lead() const {
    const engine::Transform* target = leadTarget.get();
    if (target == nullptr || !(_Lead > 0)) return {0, 0, 0};
    // With _Lead 0.5, a target 10 ahead asks for 5, which a _LeadAhead of 3 cuts to 3.
    const engine::Vector3 to = (target->position() - transform()->position()) * _Lead;
    // A negative limit counts as zero, as clamp needs its bounds in order.
    const float side = std::max(_LeadSide, 0.0f);
    return {std::clamp(to.x, -side, side), 0,
            std::clamp(to.z, -std::max(_LeadBehind, 0.0f), std::max(_LeadAhead, 0.0f))};
}

void CameraFollow::FixedUpdate() {
    if (!isFollowing || !cameraToFollow) return;
    engine::Transform* cam = cameraToFollow->transform();
    targetPos = transform()->position() + originPos + Lead();
    if (!_Damping) {
        cam->SetPosition(targetPos);
        return;
    }
    const engine::Vector3 current = cam->position();
    if (engine::Vector3::Distance(current, targetPos) <= _FollowTolerance) return;
    cam->SetPosition(engine::Vector3::SmoothDamp(current, targetPos, velocity, _DampingTime, engine::Mathf::Infinity,
                                                 engine::Time::fixedDeltaTime()));
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::CameraFollow)
