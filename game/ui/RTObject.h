#pragma once
// The layout of a render-texture rig as UIManager::New builds it: a camera that renders only the
// rig layer, and a slot under which the 3D objects to show are placed.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Runtime {

struct RTObject {
    engine::Ref<engine::Camera> RenderCamera;
    engine::Ref<engine::Transform> RenderSlot;
};

}  // namespace Runtime
