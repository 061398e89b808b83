/*
 * Keeps a list of objects in step with a state number, activating the one whose index matches.
 * SetState stores the value, then ShowState updates the objects before the event runs, so
 * listeners find the new state already on screen.
 */
#include "game/ui/StateSwitchBtn.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::StateSwitchBtn)
ENGINE_REGISTER_METHOD(Runtime::StateSwitchBtn, SetState)

namespace Runtime {

void StateSwitchBtn::Awake() {
    // Display only: going through OnStateValueChanged here would fire the event on load.
    OnStateListValueChanged();
    if (!_StateObjects.empty()) ShowState();
}

void StateSwitchBtn::SetState(int value) {
    if (value == _State) return;
    _State = value;
    OnStateValueChanged();
}

void StateSwitchBtn::ShowState() {
    // A state outside the list shows none.
    for (size_t i = 0; i < _StateObjects.size(); ++i)
        if (engine::GameObject* go = _StateObjects[i].get()) go->SetActive(static_cast<int>(i) == _State);
}

void StateSwitchBtn::OnStateValueChanged() {
    ShowState();
    _OnStateChange.Invoke();
}

void StateSwitchBtn::OnStateListValueChanged() { shouldStateInputDisplay = !_StateObjects.empty(); }

}  // namespace Runtime
