#pragma once
// The home screen's gear: a button that opens the settings window on the shops' layer.
#include "engine/core/Behaviour.h"

namespace Runtime {

class SettingBtn : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V&) {}

    // Binds the button on the same object.
    void Awake() override;
    static void OpenSettings();
};

}  // namespace Runtime
