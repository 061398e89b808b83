#pragma once
// The game-master panel for testing: overwrites the coin total with the number typed in. Text
// the big-number parser rejects leaves the coins as they are and shows a short error.
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class GMView : public GuiWindow {
public:
    template <class V>
    void Reflect(V& v) {
        v("_BtnClose", _BtnClose);
        v("_InputCoins", _InputCoins);
        v("_BtnCoins", _BtnCoins);
        v("_Error", _Error);
    }
    static constexpr const char* NOT_A_NUMBER = "Not a number";

    engine::Ref<engine::Button> _BtnClose;
    engine::Ref<engine::InputField> _InputCoins;
    engine::Ref<engine::Button> _BtnCoins;
    // Where a rejected number is reported; empty otherwise.
    engine::Ref<engine::Text> _Error;

    void Awake() override { InitButton(); }
    void OnWindowOpen() override;
    engine::Button* BackButton() const override { return _BtnClose.get(); }
    bool CoversPlayArea() const override { return true; }
    void InitButton();
    void OnCloseClick();
    void OnCoinsClick();
};

}  // namespace Runtime
