#pragma once
// A plain covering window (a spinner over a dimmed screen) with no behaviour beyond the base.
#include "game/ui/GuiWindow.h"

namespace Runtime {

class CommonLoadingView : public GuiWindow {
public:
    template <class V>
    void Reflect(V&) {}
};

}  // namespace Runtime
