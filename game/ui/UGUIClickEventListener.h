#pragma once
// Click events on any graphic: a primary-button click invokes onClick; other buttons do nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/ui/EventSystem.h"

namespace Runtime {

class UGUIClickEventListener : public engine::MonoBehaviour, public engine::IPointerClickHandler {
public:
    engine::EventList onClick;

    template <class V>
    void Reflect(V& v) {
        v("onClick", onClick);
    }

    void OnPointerClick(engine::PointerEventData& e) override;
};

}  // namespace Runtime
