#pragma once
// A notification dot: its image shows while the state getters say so (with several, the last
// one added decides) and hides when there is none.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Runtime {

class HintDot : public engine::MonoBehaviour {
public:
    std::vector<std::function<bool()>> stateGetter;

    void AddListener(std::function<bool()> getter);
    void Refresh();
};

}  // namespace Runtime
