/*
 * Gives each object an id and a shared handle; destruction nulls the handle's target, so holders
 * that outlive the object can tell.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"

namespace engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId++), handle_(std::make_shared<detail::Handle>()) {
    handle_->target = this;
}

Object::~Object() { handle_->target = nullptr; }

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyRequested_) return;
    Engine::QueueDestroy(obj, delay);
}

}  // namespace engine
