/*
 * Spreads one progress value over a list of bars, each taking one unit in list order.
 */
#include "game/ui/ProgressBarGrid.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"

ENGINE_REGISTER_COMPONENT(Runtime::ProgressBarGrid)
ENGINE_REGISTER_METHOD(Runtime::ProgressBarGrid, UpdateFill)

namespace Runtime {

void ProgressBarGrid::UpdateFill(float p) {
    progress = std::clamp(p, 0.0f, static_cast<float>(_Grids.size()));
    // An unset entry still uses up its unit: without the second bar, 2.5 fills the first and half
    // the third.
    for (size_t i = 0; i < _Grids.size(); ++i)
        if (ProgressBar* bar = _Grids[i].get())
            bar->UpdateFill(std::clamp(progress - static_cast<float>(i), 0.0f, 1.0f));
}

}  // namespace Runtime
