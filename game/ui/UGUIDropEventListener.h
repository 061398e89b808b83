#pragma once
// Forwards a drop on its object to a callback set at run time.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventSystem.h"

namespace Runtime {

class UGUIDropEventListener : public engine::MonoBehaviour, public engine::IDropHandler {
public:
    std::function<void(engine::PointerEventData&)> Action;

    void OnDrop(engine::PointerEventData& e) override;
};

}  // namespace Runtime
