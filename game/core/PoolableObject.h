#pragma once
// What a pooled component implements: reset on hand-out (after activation), recycle on return
// (before deactivation).
namespace Modules::Patterns {

class PoolableObject {
public:
    virtual ~PoolableObject() = default;
    virtual void OnObjectReset() = 0;
    virtual void OnObjectRecycle() = 0;
};

}  // namespace Modules::Patterns
