#pragma once
// A switch that shows exactly one of its state objects; a change of state reports through
// _OnStateChange.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Runtime {

class StateSwitchBtn : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> _StateObjects;
    engine::EventList _OnStateChange;
    int _State = 0;
    // Whether an editor shows the state input: only with state objects to switch.
    bool shouldStateInputDisplay = false;

    template <class V>
    void Reflect(V& v) {
        v("_StateObjects", _StateObjects);
        v("_OnStateChange", _OnStateChange);
        v("_State", _State);
    }

    int State() const { return _State; }
    // A different value shows its object and reports; the same value does nothing.
    void SetState(int value);
    void OnStateValueChanged();
    void OnStateListValueChanged();

    // Content starts out showing the object of its state, without a report.
    void Awake() override;

private:
    void ShowState();
};

}  // namespace Runtime
