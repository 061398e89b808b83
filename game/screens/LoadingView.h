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

    // A new player's saved data, written once: only for a store that never held progress,
    // decided by a mark written with it (FIRST_RUN_MARK), not by a missing entry. A store from
    // before the mark holds progress when IsNewUser reads false or a collection was kept aside
    // at load; it only gets the mark.
    static void PrepareNewUser();
    static constexpr const char* FIRST_RUN_MARK = "FirstRunDone";
    // The collections kept aside (unreadable) at their load; the player is told of them.
    static bool ProgressKeptAside();
    static constexpr const char* KEPT_ASIDE_TEXT = "Part of your progress could not be read and was kept aside.";

private:
    float currentValue = 0;
    bool progressEnd = false;
};

}  // namespace Runtime
