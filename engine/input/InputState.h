#pragma once
// The input state machine behind Input and Fingers. Platform events (SDL, or a test) are queued
// with the Inject calls and applied at the start of a frame, so every source takes one path.
// A key, button or touch changes at most once per frame: a press and release that arrive
// between two frames are seen as down in one frame and up in the next.
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchAction { Down, Move, Up, Cancel };

// What a text field does with this frame's typing, in the order it happened: text to insert
// (typed, or committed by an input method), one character back, Enter, a paste (Ctrl+V,
// Shift+Insert).
struct TextEdit {
    enum Kind { Insert, Backspace, Submit, Paste } kind = Insert;
    std::string text;  // Insert only, UTF-8
};

class InputState {
public:
    struct Point {
        float x = 0, y = 0;
    };
    struct TouchRecord {
        int fingerId = 0;
        Point position, deltaPosition, startPosition;
        float deltaTime = 0, age = 0;
        TouchPhase phase = TouchPhase::Began;
        int tapCount = 1;
    };
    // A finger: a touch, or the mouse while its left button is held.
    struct FingerRecord {
        int index = 0;
        Point screenPosition, lastScreenPosition, startScreenPosition;
        float age = 0;
        bool isActive = false;
        bool down = false, up = false;  // changed this frame
    };

    static InputState& Instance();

    // Queued until the next BeginFrame. Positions are screen pixels, origin at the bottom left.
    void InjectKey(KeyCode key, bool down);
    void InjectMouseMove(float x, float y);
    void InjectMouseButton(int button, bool down);
    void InjectScroll(float notches);
    void InjectTouch(int fingerId, TouchAction action, float x, float y);
    void InjectFocusLost();  // releases everything held
    // Text from the platform: committed text (UTF-8), the input method's text being composed
    // (empty when it is done or cancelled), and a key held down repeating (Backspace keeps
    // deleting, as it does in any text box).
    void InjectText(const std::string& utf8);
    void InjectComposition(const std::string& utf8);
    void InjectKeyRepeat(KeyCode key);

    // Applies queued events and advances the per-frame state by `dt` real seconds.
    void BeginFrame(float dt);
    void Reset();

    bool GetKey(KeyCode key) const { return held_.count(key) > 0; }
    bool GetKeyDown(KeyCode key) const { return pressed_.count(key) > 0; }
    bool GetKeyUp(KeyCode key) const { return released_.count(key) > 0; }
    bool anyKey() const { return !held_.empty(); }
    bool anyKeyDown() const { return !pressed_.empty(); }

    // Axis by name; unknown names are an ArgumentException naming the axis.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;

    Point mousePosition() const { return mouse_; }
    Point mouseDelta() const { return mouseDelta_; }
    float scroll() const { return scroll_; }

    const std::vector<TouchRecord>& touches() const { return touches_; }
    const std::vector<FingerRecord>& fingers() const { return fingers_; }

    // This frame's typing, in order, and the input method's text still being composed.
    const std::vector<TextEdit>& textEdits() const { return textEdits_; }
    const std::string& compositionString() const { return composition_; }

    // Finger events of the last BeginFrame, in the order down, update, up.
    std::function<void(const FingerRecord&)> onFingerDown, onFingerUpdate, onFingerUp;

private:
    struct Event {
        enum Kind { Key, MouseMove, MouseButton, Scroll, Touch, FocusLost, Text, Composition, KeyRepeat } kind;
        KeyCode key = KeyCode::None;
        bool down = false;
        int id = 0;
        TouchAction action = TouchAction::Down;
        float x = 0, y = 0;
        std::string text;
    };
    void SetKey(KeyCode key, bool down);
    // The text edit a key press (or repeat) makes, if any.
    void AddTextEditFor(KeyCode key);
    float RawAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const;
    void UpdateFingers(float dt);

    std::deque<Event> queue_;
    std::unordered_set<KeyCode> held_, pressed_, released_;
    Point mouse_, mouseDelta_;
    float scroll_ = 0;
    float horizontal_ = 0, vertical_ = 0;  // smoothed keyboard axes
    std::vector<TouchRecord> touches_;
    std::vector<FingerRecord> fingers_;
    bool mouseFingerHeld_ = false;
    std::vector<TextEdit> textEdits_;
    std::string composition_;
};

}  // namespace engine
