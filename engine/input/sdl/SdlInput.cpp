/*
 * Translates each SDL event into Inject calls on the shared InputState, which queues them for its
 * next frame. Mouse positions are scaled from window units to drawable pixels, touch positions
 * from fractions of the surface, and both are flipped to a bottom-left origin. The one state kept
 * here is the map from SDL finger ids to small indices, which a finger enters on touch down and
 * leaves on touch up.
 */
#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>

#include <unordered_map>

#include "engine/input/InputState.h"

namespace engine {

namespace {

// The range cases carry an offset over, so SDLK_c, two past SDLK_a, becomes KeyCode::A + 2. This
// relies on KeyCode keeping its letters, digits and function keys consecutive and in SDL's order.
// Keys not listed give None, which HandleEvent drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// SDL finger ids are large and arbitrary; fingers get the lowest free small index instead.
std::unordered_map<SDL_FingerID, int>& FingerIndices() {
    static std::unordered_map<SDL_FingerID, int> map;
    return map;
}

// Returns the index a finger already has, or assigns one when create is set. An unknown finger
// without create gives -2, so a move or release whose press was not seen is ignored by the caller.
int FingerIndex(SDL_FingerID id, bool create) {
    auto& map = FingerIndices();
    auto it = map.find(id);
    if (it != map.end()) return it->second;
    if (!create) return -2;
    int index = 0;
    // Tries 0, 1, 2 and so on until no entry holds the number. With 0 and 2 in use, 0 is taken and
    // 1 is free; the break comes before the increment, so index stays 1.
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (auto& [k, v] : map)
            if (v == index) taken = true;
        if (!taken) break;
    }
    map[id] = index;
    return index;
}

// The numbering differs from SDL's, where middle comes before right. Other buttons give -1 and are
// not injected.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

void SdlInput::HandleEvent(const SDL_Event& e, int windowW, int windowH, int pixelW, int pixelH) {
    InputState& in = InputState::Instance();
    // Window and drawable sizes differ on high-DPI displays. A window size of zero, or less, falls
    // back to a scale of 1 to avoid dividing by zero.
    const float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1.0f;
    auto toX = [&](int x) { return static_cast<float>(x) * sx; };
    // For a 600 unit high window with 1200 pixels, y = 150 scales to 300 from the top and becomes
    // 900 from the bottom.
    auto toY = [&](int y) { return static_cast<float>(pixelH) - static_cast<float>(y) * sy; };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k != KeyCode::None) in.InjectKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL also synthesises mouse events from touches. Those are skipped here and below,
            // since the finger events already report the same contact.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.InjectMouseMove(toX(e.motion.x), toY(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = MapButton(e.button.button);
            // The move is queued ahead of the button, so the press or release is applied at the
            // place where it happened.
            in.InjectMouseMove(toX(e.button.x), toY(e.button.y));
            if (b >= 0) in.InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports reversed values, so negating them gives one direction on
            // every setup. preciseY keeps the fractions of a notch that smooth scrolling sends.
            in.InjectScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL finger coordinates are normalised with the origin at the top left.
            const float x = e.tfinger.x * static_cast<float>(pixelW);
            const float y = (1.0f - e.tfinger.y) * static_cast<float>(pixelH);
            const TouchAction action = e.type == SDL_FINGERDOWN ? TouchAction::Down
                                       : e.type == SDL_FINGERUP ? TouchAction::Up
                                                                : TouchAction::Move;
            // Only a touch down may create an index; moves and releases must find an existing one.
            const int index = FingerIndex(e.tfinger.fingerId, action == TouchAction::Down);
            if (index < 0) break;
            in.InjectTouch(index, action, x, y);
            // Erased once the release is queued, which frees the index for the next finger to
            // touch down.
            if (action == TouchAction::Up) FingerIndices().erase(e.tfinger.fingerId);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.InjectFocusLost();
            break;
        default:
            break;
    }
}

}  // namespace engine
