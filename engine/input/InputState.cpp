// The input of a frame: keys, mouse, touches and text fed by the platform, and the axes and
// fingers read from them. Sections, in order:
//   feeding        what the platform's events inject: keys, mouse, touch, text and composition
//   the frame      the edges of this frame and the axes moving towards their keys
//   axes           raw and smoothed axes by name
//   fingers        touches as fingers, down, moved and up
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/Exceptions.h"

namespace engine {

namespace {
// Keyboard axes move towards their target at this rate per second and snap through zero
// when the direction flips, so a tap is felt at once and a release stops quickly.
constexpr float kAxisSensitivity = 3.0f;
// Used when no direction is held and the axis returns to zero.
constexpr float kAxisGravity = 3.0f;
// Scale of the mouse axes: pixels of movement to axis units.
constexpr float kMouseSensitivity = 0.1f;
// Wheel notches to axis units: 3 notches read as 0.3.
constexpr float kScrollPerNotch = 0.1f;

// From -0.5 towards 1 with dt 0.1, the value snaps to 0 and moves one step to 0.3. Later frames
// give 0.6 and 0.9, then exactly 1, because a remainder within one step returns the target and
// cannot overshoot.
float Approach(float value, float target, float dt) {
    if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;  // snap
    const float rate = target != 0 ? kAxisSensitivity : kAxisGravity;
    const float step = rate * dt;
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}
}  // namespace

namespace {
// Outlives Reset: the fingers and the event system subscribe once (HeadlessApp clears the
// input itself with Input::Reset).
struct Slot {
    static constexpr Lifetime lifetime = Lifetime::Process;
    InputState state;
};
}  // namespace

InputState& InputState::Instance() { return Context().Get<Slot>().state; }

// ---- feeding --------------------------------------------------------------------------------

void InputState::InjectKey(KeyCode key, bool down) {
    Event e{Event::Key};
    e.key = key;
    e.down = down;
    queue_.push_back(e);
}

void InputState::InjectMouseMove(float x, float y) {
    Event e{Event::MouseMove};
    e.x = x;
    e.y = y;
    queue_.push_back(e);
}

void InputState::InjectMouseButton(int button, bool down) {
    // Other buttons are dropped, as the cast below would turn them into unrelated key codes.
    if (button < 0 || button > 2) return;
    Event e{Event::MouseButton};
    e.key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
    e.down = down;
    queue_.push_back(e);
}

void InputState::InjectScroll(float notches) {
    Event e{Event::Scroll};
    e.y = notches;
    queue_.push_back(e);
}

void InputState::InjectTouch(int fingerId, TouchAction action, float x, float y) {
    Event e{Event::Touch};
    e.id = fingerId;
    e.action = action;
    e.x = x;
    e.y = y;
    queue_.push_back(e);
}

void InputState::InjectFocusLost() { queue_.push_back(Event{Event::FocusLost}); }

void InputState::Reset() {
    queue_.clear();
    held_.clear();
    pressed_.clear();
    released_.clear();
    mouse_ = mouseDelta_ = Point{};
    scroll_ = horizontal_ = vertical_ = 0;
    touches_.clear();
    fingers_.clear();
    mouseFingerHeld_ = false;
    textEdits_.clear();
    composition_.clear();
}

void InputState::InjectText(const std::string& utf8) {
    Event e{Event::Text};
    e.text = utf8;
    queue_.push_back(std::move(e));
}

void InputState::InjectComposition(const std::string& utf8) {
    Event e{Event::Composition};
    e.text = utf8;
    queue_.push_back(std::move(e));
}

void InputState::InjectKeyRepeat(KeyCode key) {
    Event e{Event::KeyRepeat};
    e.key = key;
    queue_.push_back(std::move(e));
}

void InputState::AddTextEditFor(KeyCode key) {
    const bool ctrl = GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl);
    const bool shift = GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift);
    if (key == KeyCode::Backspace)
        textEdits_.push_back({TextEdit::Backspace, {}});
    else if (key == KeyCode::Return || key == KeyCode::KeypadEnter)
        textEdits_.push_back({TextEdit::Submit, {}});
    else if ((key == KeyCode::V && ctrl) || (key == KeyCode::Insert && shift))
        textEdits_.push_back({TextEdit::Paste, {}});
}

// Records only real changes: a down for a held key, or an up for a free one, leaves the pressed
// and released sets alone.
void InputState::SetKey(KeyCode key, bool down) {
    if (down) {
        if (held_.insert(key).second) pressed_.insert(key);
    } else if (held_.erase(key)) {
        released_.insert(key);
    }
}

// ---- the frame ------------------------------------------------------------------------------

void InputState::BeginFrame(float dt) {
    dt = std::max(0.0f, dt);
    pressed_.clear();
    released_.clear();
    mouseDelta_ = Point{};
    scroll_ = 0;
    textEdits_.clear();
    std::erase_if(touches_,
                  [](const TouchRecord& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (TouchRecord& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Point{};
        t.deltaTime = dt;
        t.age += dt;
    }

    std::unordered_set<KeyCode> changedKeys;
    std::unordered_set<int> changedTouches;
    while (!queue_.empty()) {
        const Event e = queue_.front();
        bool applied = true;
        switch (e.kind) {
            case Event::Key:
            case Event::MouseButton:
                if (changedKeys.count(e.key)) {
                    applied = false;
                    break;
                }
                if (GetKey(e.key) != e.down) changedKeys.insert(e.key);
                if (e.kind == Event::Key && e.down && !GetKey(e.key)) AddTextEditFor(e.key);
                SetKey(e.key, e.down);
                break;
            case Event::KeyRepeat:
                if (GetKey(e.key)) AddTextEditFor(e.key);
                break;
            case Event::Text:
                if (!e.text.empty()) textEdits_.push_back({TextEdit::Insert, e.text});
                break;
            case Event::Composition:
                composition_ = e.text;
                break;
            case Event::MouseMove:
                mouseDelta_.x += e.x - mouse_.x;
                mouseDelta_.y += e.y - mouse_.y;
                mouse_ = Point{e.x, e.y};
                break;
            case Event::Scroll:
                scroll_ += e.y;
                break;
            case Event::Touch: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const TouchRecord& t) { return t.fingerId == e.id; });
                if (e.action == TouchAction::Down && it == touches_.end()) {
                    if (changedTouches.count(e.id)) {
                        applied = false;
                        break;
                    }
                    TouchRecord t;
                    t.fingerId = e.id;
                    t.position = t.startPosition = Point{e.x, e.y};
                    t.deltaTime = dt;
                    touches_.push_back(t);
                    changedTouches.insert(e.id);
                } else if (it == touches_.end()) {
                    break;  // a move or release of a touch we never saw begin
                } else if (e.action == TouchAction::Up || e.action == TouchAction::Cancel) {
                    if (changedTouches.count(e.id)) {
                        applied = false;
                        break;
                    }
                    it->deltaPosition.x += e.x - it->position.x;
                    it->deltaPosition.y += e.y - it->position.y;
                    it->position = Point{e.x, e.y};
                    it->phase = e.action == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                    changedTouches.insert(e.id);
                } else {
                    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
                        applied = false;
                        break;
                    }
                    it->deltaPosition.x += e.x - it->position.x;
                    it->deltaPosition.y += e.y - it->position.y;
                    it->position = Point{e.x, e.y};
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            }
            case Event::FocusLost:
                for (KeyCode k : std::vector<KeyCode>(held_.begin(), held_.end())) SetKey(k, false);
                for (TouchRecord& t : touches_) t.phase = TouchPhase::Canceled;
                composition_.clear();
                break;
        }
        if (!applied) break;  // the rest waits for the next frame, in order
        queue_.pop_front();
    }
    // A touch that began and moved in one frame still reads Began, as it should.
    for (TouchRecord& t : touches_)
        if (t.phase == TouchPhase::Stationary && (t.deltaPosition.x != 0 || t.deltaPosition.y != 0))
            t.phase = TouchPhase::Moved;

    horizontal_ = Approach(horizontal_, GetAxisRaw("Horizontal"), dt);
    vertical_ = Approach(vertical_, GetAxisRaw("Vertical"), dt);
    UpdateFingers(dt);
}

// ---- axes -----------------------------------------------------------------------------------

float InputState::RawAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const {
    float v = 0;
    if (GetKey(posA) || GetKey(posB)) v += 1;
    if (GetKey(negA) || GetKey(negB)) v -= 1;
    return v;
}

float InputState::GetAxisRaw(const std::string& name) const {
    if (name == "Horizontal") return RawAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return RawAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    if (name == "Mouse X") return mouseDelta_.x * kMouseSensitivity;
    if (name == "Mouse Y") return mouseDelta_.y * kMouseSensitivity;
    if (name == "Mouse ScrollWheel") return scroll_ * kScrollPerNotch;
    throw ArgumentException("Input Axis " + name + " is not setup.");
}

float InputState::GetAxis(const std::string& name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    // Mouse and wheel axes are not smoothed, and unknown names throw from there.
    return GetAxisRaw(name);
}

// ---- fingers --------------------------------------------------------------------------------

void InputState::UpdateFingers(float dt) {
    struct Source {
        int index;
        Point position;
        Point start;  // where it came down
        bool held;
    };
    std::vector<Source> sources;
    for (const TouchRecord& t : touches_)
        sources.push_back(
            {t.fingerId, t.position, t.startPosition, t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled});
    // The mouse is one more finger, index -1, while its left button is held.
    const bool mouseHeld = GetKey(KeyCode::Mouse0);
    if (mouseHeld || mouseFingerHeld_) sources.push_back({-1, mouse_, mouse_, mouseHeld});
    mouseFingerHeld_ = mouseHeld;

    std::vector<FingerRecord> next;
    std::vector<FingerRecord> ups;
    for (const Source& s : sources) {
        auto it =
            std::find_if(fingers_.begin(), fingers_.end(), [&](const FingerRecord& f) { return f.index == s.index; });
        FingerRecord f;
        if (it == fingers_.end()) {
            if (!s.held) continue;
            f.index = s.index;
            // A touch that came down and slid before this frame began goes down where it came
            // down and has already moved: a slow frame must not lose the start of a drag.
            f.lastScreenPosition = f.startScreenPosition = s.start;
            f.screenPosition = s.position;
            f.down = true;
        } else {
            f = *it;
            f.down = false;
            f.lastScreenPosition = f.screenPosition;
            f.screenPosition = s.position;
            f.age += dt;
        }
        f.isActive = s.held;
        f.up = !s.held;
        if (f.up)
            ups.push_back(f);
        else
            next.push_back(f);
    }
    // Fingers whose source vanished without an up (focus loss) are released too.
    for (const FingerRecord& old : fingers_) {
        bool seen = std::any_of(sources.begin(), sources.end(), [&](const Source& s) { return s.index == old.index; });
        if (!seen) {
            FingerRecord f = old;
            f.isActive = false;
            f.up = true;
            f.down = false;
            f.lastScreenPosition = f.screenPosition;
            ups.push_back(f);
        }
    }
    fingers_ = next;
    for (const FingerRecord& f : fingers_)
        if (f.down && onFingerDown) onFingerDown(f);
    for (const FingerRecord& f : fingers_)
        if (onFingerUpdate) onFingerUpdate(f);
    for (const FingerRecord& f : ups)
        if (onFingerUp) onFingerUp(f);
}

}  // namespace engine
