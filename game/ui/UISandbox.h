#pragma once
// Drives the UI sandbox scene: a HUD button opens the test window, touches leave marks, and the
// music plays. With _AutoPlay it also runs a short script through the same pointer path a
// finger takes: open the window, queue a toast, pop floating texts, close the window with its
// button, and open it again from the HUD. The script is paced in frames (about 45 a second).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

namespace Runtime {

class TouchTrace;
class TransitionButton;

class UISandbox : public engine::MonoBehaviour {
public:
    bool _AutoPlay = true;
    engine::Ref<TransitionButton> _BtnOpen;
    engine::Ref<TouchTrace> _TouchTrace;
    engine::Ref<engine::Text> _Status;

    template <class V>
    void Reflect(V& v) {
        v("_AutoPlay", _AutoPlay);
        v("_BtnOpen", _BtnOpen);
        v("_TouchTrace", _TouchTrace);
        v("_Status", _Status);
    }

    // Steps of the script done so far.
    int scriptStep = 0;
    bool scriptDone = false;

    void Start() override;
    void OnDestroy() override;

    void OpenTestWindow();

private:
    engine::Routine Script();
    // Presses a button of the open test window by its child name; false when it is not there.
    bool PressWindowButton(const char* name);
    void Say(const std::string& text);
    int fingerToken_ = 0;
};

}  // namespace Runtime
