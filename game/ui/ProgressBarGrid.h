#pragma once
// A row of bars filled in sequence: a progress of 2.5 fills the first two and half the third.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/ui/ProgressBar.h"

namespace Runtime {

class ProgressBarGrid : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<ProgressBar>> _Grids;
    float progress = 0;

    template <class V>
    void Reflect(V& v) {
        v("_Grids", _Grids);
        v("progress", progress);
    }

    float Progress() const { return progress; }
    void SetProgress(float p) { UpdateFill(p); }
    // Clamps to [0, number of bars]; bar i takes clamp(progress - i, 0, 1).
    void UpdateFill(float p);
};

}  // namespace Runtime
