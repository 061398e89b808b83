/*
 * Plays sounds, vibrates and shows toasts in answer to game events. Deny pairs the refusal sound
 * with Say, which opens the toast window on demand and then hands it the text. An empty text is
 * ignored before any window is opened.
 */
#include "game/ui/Feedback.h"

#include "game/persistence/CommonDataCollection.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/Toast.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"
#include "game/ui/WindowID.h"

namespace Runtime::Feedback {

void Play(Effects effect) { SoundManager::Instance()->PlayEffect(effect); }

void Play(Effects effect, std::int64_t milliseconds) {
    Play(effect);
    Buzz(milliseconds);
}

void Buzz(std::int64_t milliseconds) {
    // The setting is read on each call, so a change applies from the next buzz.
    if (Data::DBCollection::CommonDataCollection::VibrationOn()) Vibration::Vibrate(milliseconds);
}

void Deny(const std::string& why) {
    Play(Effects::DENIED);
    Say(why);
}

void Say(const std::string& text) {
    if (text.empty()) return;
    UIManager* ui = UIManager::Instance();
    if (!ui->IsOpen(WindowID::Toast)) {
        // A world without the toast window (a test scene) goes without the words.
        static const std::string path = std::string(ResourcePool::WINDOW_PREFAB_DIR) + WindowID::Toast;
        if (!engine::Resources::FindFile(path, {".json"})) return;
        ui->OpenWindow(WindowID::Toast, UILayer::UI_TOP);
    }
    // Fetched after the possible opening above; without a window or a Toast in it, the text is
    // dropped.
    engine::GameObject* window = ui->GetOpenedWindow(WindowID::Toast);
    if (Toast* toast = window != nullptr ? window->GetComponentInChildren<Toast>() : nullptr) toast->ShowToast(text);
}

}  // namespace Runtime::Feedback
