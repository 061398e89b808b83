/*
 * Binds the button found on its own object to a static function that opens the settings window, so
 * the handler needs no live SettingBtn.
 */
#include "game/screens/SettingBtn.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::SettingBtn)

namespace Runtime {

void SettingBtn::Awake() {
    // An object without a Button is left unbound.
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        UIManager::Instance()->BindBtnEvent(button, &SettingBtn::OpenSettings);
}

void SettingBtn::OpenSettings() { UIManager::Instance()->OpenWindow(WindowID::SettingView, UILayer::OVERLAY); }

}  // namespace Runtime
