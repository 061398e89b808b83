#pragma once
// Forwards begin drag, drag and end drag to callbacks set at run time; drops are not its business.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventSystem.h"

namespace Runtime {

class UGUIDragEventListener : public engine::MonoBehaviour,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
public:
    using Callback = std::function<void(engine::PointerEventData&)>;
    Callback onBeginDrag;
    Callback onDrag;
    Callback onEndDrag;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace Runtime
