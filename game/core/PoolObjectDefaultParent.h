#pragma once

namespace Modules::Patterns {

// Parent of pooled objects when the pool has no explicit one.
enum class PoolObjectDefaultParent { Self = 0, SelfParent = 1 };

}  // namespace Modules::Patterns
