/*
 * Wires the panel's controls and turns typed text into the coin total. The button and the field's
 * submit both end in OnCoinsClick, which parses first and only then stores and announces the
 * result.
 */
#include "game/screens/GMView.h"

#include <exception>

#include "engine/assets/Reflection.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/numbers/BigNumber.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::GMView)

namespace Runtime {

void GMView::InitButton() {
    engine::Ref<GMView> self = this;
    UIManager* ui = UIManager::Instance();
    if (_BtnClose)
        ui->BindBtnEvent(_BtnClose.get(), [self] {
            if (self) self->OnCloseClick();
        });
    if (_BtnCoins)
        ui->BindBtnEvent(_BtnCoins.get(), [self] {
            if (self) self->OnCoinsClick();
        });
    // Enter in the field sets the coins as the button does.
    if (_InputCoins)
        _InputCoins->onSubmit.AddListener([self] {
            if (self) self->OnCoinsClick();
        });
}

// Clears an error left from the last time the panel was open.
void GMView::OnWindowOpen() {
    if (engine::Text* error = _Error.get()) error->SetText("");
}

void GMView::OnCloseClick() { UIManager::Instance()->CloseWindow(WindowID::GMView, false); }

void GMView::OnCoinsClick() {
    // Without an input field the parser is given an empty text.
    const std::string typed = _InputCoins ? _InputCoins->text : std::string();
    Modules::Patterns::BigNumber coins;
    try {
        // Parsing into a local means a throw leaves the stored coins untouched.
        coins = Modules::Patterns::BigNumber::Parse(typed);
    } catch (const std::exception&) {
        if (engine::Text* error = _Error.get()) error->SetText(NOT_A_NUMBER);
        return;
    }
    if (engine::Text* error = _Error.get()) error->SetText("");
    Data::DBCollection::CommonDataCollection::SetCoins(coins);
    // Published after the store, so a subscriber that reads the total back finds the new one.
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
}

}  // namespace Runtime
