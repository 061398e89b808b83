#pragma once
// A group of scene objects switched on and off together; an array of these describes, for
// example, the weapon models of a gang member.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Modules::Patterns {

class DoubleList {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Objs", _Objs);
    }

    std::vector<engine::Ref<engine::GameObject>> _Objs;
};

}  // namespace Modules::Patterns
