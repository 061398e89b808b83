#pragma once
// The loading window: covers the screen for LOADING_TIME seconds with its bar, prepares a
// first-time player's data, opens the home window underneath 0.2 s after it starts, and is
// destroyed once the time is up.
#include "engine/core/Ref.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class ProgressBar;

class LoadingView : public GuiWindow {
public:
    static constexpr float LOADING_TIME = 2;
    static constexpr float PRELOADING_DELAY = 0.2f;
    // Members a new player starts with.
    static constexpr int STARTING_MEMBERS = 2;

    template <class V>
    void Reflect(V& v) {
        v("_PB", _PB);
    }
    engine::Ref<ProgressBar> _PB;

    void Start() override;
    void Update() override;
    bool CoversPlayArea() const override { return true; }
    void Preloading();
    void OnLoadingComplete();

    float CurrentValue() const { return currentValue; }
    bool ProgressEnd() const { return progressEnd; }

    // A new player's saved data, written once (guarded by IsNewUser).
    static void PrepareNewUser();

private:
    float currentValue = 0;
    bool progressEnd = false;
};

}  // namespace Runtime
