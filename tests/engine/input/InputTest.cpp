/*
 * Feeds made-up keyboard, mouse, touch and text events into the input state and reads back what a
 * game would see. Injected events take effect when the next frame begins, so each test injects,
 * runs a frame, then queries. Quick press and release pairs are spread over two frames so that
 * neither is lost. Finger events are built on top of the same mouse and touch data. The state is
 * shared by the whole process, so the fixture resets it around each test.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/input/Fingers.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    // Finger handlers left in place by a test refer to its local variables, which are gone by now.
    // Fingers is therefore reset before another test can run a frame.
    void TearDown() override {
        Input::Reset();
        Fingers::Reset();
    }
    // With the default step, 45 frames make one second, which the axis test relies on.
    void Frame(float dt = 1.0f / 45) { Input::BeginFrame(dt); }
};

TEST_F(InputTest, KeyboardAxesFromArrowsAndWasd) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    } cases[] = {
        {{}, 0, 0},
        {{KeyCode::D}, 1, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::LeftArrow, KeyCode::A}, -1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::UpArrow, KeyCode::D}, 1, 1},
        {{KeyCode::S, KeyCode::DownArrow}, 0, -1},
        {{KeyCode::A, KeyCode::D}, 0, 0},  // opposite keys cancel
        {{KeyCode::W, KeyCode::DownArrow}, 0, 0},
    };
    for (const Case& c : cases) {
        // Drops the keys and the smoothed value of the previous case, so each case starts from
        // rest.
        Input::Reset();
        for (KeyCode k : c.held) Input::InjectKey(k, true);
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
        // Smoothed values reach the raw ones within a second and never leave [-1, 1].
        for (int i = 0; i < 45; ++i) {
            Frame();
            EXPECT_LE(std::abs(Input::GetAxis("Horizontal")), 1.0f);
        }
        // The axis moves by 3 per second, so a frame of 1/45 s adds about 0.067 and the full value
        // is reached after some 15 frames. The remaining frames show that it stays there.
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
    }
}

TEST_F(InputTest, SmoothedAxisRisesFallsAndSnapsOnReversal) {
    Input::InjectKey(KeyCode::D, true);
    Frame(0.1f);
    // 0.1 s at 3 per second gives 0.3, and the next frame brings it to 0.6.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-5);
    Input::InjectKey(KeyCode::D, false);
    Input::InjectKey(KeyCode::A, true);
    // A frame of zero length takes in input without moving the smoothed value.
    Frame(0.0f);  // D released
    Frame(0.1f);  // A down: the value snaps through zero
    // Without the snap, 0.1 s would only bring 0.6 down to 0.3. The value drops to 0 first and
    // then moves by 0.3 to the other side.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5);
    Input::InjectKey(KeyCode::A, false);
    Frame(0.05f);
    // With no key held the value returns to zero at the same rate: -0.3 + 3 * 0.05 = -0.15.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5);
    Frame(1);
    // A whole second could move the value by 3, so this checks that it stops exactly at zero and
    // does not overshoot.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(InputTest, KeyDownAndUpLastOneFrameAndATapSpansTwo) {
    Input::InjectKey(KeyCode::Space, true);
    Input::InjectKey(KeyCode::Space, false);  // released before the next frame
    Frame();
    // Both events came before this frame, but only the press shows. The release is held back to
    // the next frame, so code that polls once a frame still sees the tap.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    // A repeated press of a held key is not a new press.
    Input::InjectKey(KeyCode::W, true);
    Frame();
    Input::InjectKey(KeyCode::W, true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

TEST_F(InputTest, MouseAxesButtonsAndScroll) {
    Input::InjectMouse(Vector2(100, 200));
    // This frame sets the starting position, so the movement measured in the next one is known.
    Frame();
    Input::InjectMouse(Vector2(130, 190));
    Input::InjectMouse(Vector2(150, 180));
    Input::InjectScroll(2);
    Frame();
    // Two moves fall in one frame and add up: from (100, 200) to (150, 180) is 50 and -20. The
    // axes give a tenth of that, 5 and -2, and the scroll of 2 becomes 0.2 in the same way.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::mousePosition().x, 150);
    EXPECT_EQ(Input::mousePosition().y, 180);
    Frame();
    // Movement and scroll belong to a single frame and fall back to zero when nothing new comes
    // in.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);

    Input::InjectMouseButton(1, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::InjectMouseButton(1, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // A button that was never pressed simply reads as up, whereas an unknown axis name throws.
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_THROW(Input::GetAxis("Jump"), ArgumentException);
}

TEST_F(InputTest, TouchPhasesRunBeganMovedStationaryEnded) {
    Input::InjectTouch(0, TouchAction::Down, Vector2(10, 10));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectTouch(0, TouchAction::Move, Vector2(15, 12));
    Input::InjectTouch(1, TouchAction::Down, Vector2(300, 400));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The change since the last frame: 15 - 10 = 5 across and 12 - 10 = 2 up.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 5);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.y, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 0);
    Input::InjectTouch(0, TouchAction::Up, Vector2(15, 12));
    Frame();
    // An ended touch stays in the list for this one frame, so its end can be seen, and is gone in
    // the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The remaining touch has moved from index 1 to index 0 but keeps its fingerId. Code that
    // follows a touch over several frames must go by the id, not the index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_THROW(Input::GetTouch(1), ArgumentOutOfRangeException);
    // A touch that goes down and up between two frames is seen as began, then ended.
    Input::InjectTouch(2, TouchAction::Down, Vector2(1, 1));
    Input::InjectTouch(2, TouchAction::Up, Vector2(1, 1));
    Frame();
    // Index 1, because finger 1 is still down and holds index 0.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputTest, MouseIsOneFingerWithDownUpdateAndUpEvents) {
    std::vector<std::string> log;
    std::vector<Finger> updates;
    // The id that Add returns is kept so that this handler can be removed later on.
    int d = Fingers::OnFingerDown().Add([&](const Finger& f) { log.push_back("down " + std::to_string(f.index)); });
    Fingers::OnFingerUpdate().Add([&](const Finger& f) {
        log.push_back("update " + std::to_string(f.index));
        updates.push_back(f);
    });
    Fingers::OnFingerUp().Add([&](const Finger& f) {
        log.push_back("up " + std::to_string(f.index) + (f.isActive ? " active" : " inactive"));
    });

    // Sets the position and presses button 0 in one call, so the finger starts at (50, 60).
    Input::InjectMouse(Vector2(50, 60), 0, true);
    Frame();
    Input::InjectMouse(Vector2(58, 66));
    Frame(0.5f);
    Input::InjectMouseButton(0, false);
    Frame();
    // The mouse finger has index -1. The frame of the press gives both a down and an update, while
    // the frame of the release gives only the up, with the finger already inactive.
    EXPECT_EQ(log, (std::vector<std::string>{"down -1", "update -1", "update -1", "up -1 inactive"}));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_TRUE(updates[0].isActive);
    EXPECT_EQ(updates[0].screenDelta.x, 0);
    // The move from (50, 60) to (58, 66) gives 8 and 6, while the start position stays where the
    // press was.
    EXPECT_EQ(updates[1].screenDelta.x, 8);
    EXPECT_EQ(updates[1].screenDelta.y, 6);
    EXPECT_EQ(updates[1].startScreenPosition.x, 50);
    // The age counts from the frame of the press, whose own length is not included, so only the
    // 0.5 s frame adds to it.
    EXPECT_FLOAT_EQ(updates[1].age, 0.5f);

    // A removed handler hears nothing more; moving the mouse without a button is no finger.
    Fingers::OnFingerDown().Remove(d);
    log.clear();
    Input::InjectMouse(Vector2(10, 10));
    Frame();
    EXPECT_TRUE(log.empty());
    Input::InjectMouse(Vector2(10, 10), 0, true);
    Frame();
    // The press would also give a "down -1", but that handler was removed, so only the update is
    // heard.
    EXPECT_EQ(log, (std::vector<std::string>{"update -1"}));
}

TEST_F(InputTest, TouchesAreFingersOfTheirOwnAndFocusLossReleasesThem) {
    std::vector<std::string> log;
    Fingers::OnFingerDown().Add([&](const Finger& f) { log.push_back("down " + std::to_string(f.index)); });
    Fingers::OnFingerUp().Add([&](const Finger& f) { log.push_back("up " + std::to_string(f.index)); });
    Input::InjectTouch(0, TouchAction::Down, Vector2(1, 1));
    Input::InjectTouch(1, TouchAction::Down, Vector2(2, 2));
    Frame();
    EXPECT_EQ(Fingers::GetFingers().size(), 2u);
    Input::InjectTouch(0, TouchAction::Up, Vector2(1, 1));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 0", "down 1", "up 0"}));
    // Finger 1 is still down and no up event is injected for it; losing focus alone must end it.
    InputState::Instance().InjectFocusLost();
    Input::InjectKey(KeyCode::W, true);
    Frame();
    Frame();
    EXPECT_EQ(log.back(), "up 1");
    EXPECT_TRUE(Fingers::GetFingers().empty());
}

}  // namespace

// A frame's typing keeps the order it came in: text, the edit keys (a held Backspace repeats,
// a Ctrl+V pastes), Enter; a composition lasts until the input method replaces it.
TEST_F(InputTest, TypingArrivesInOrderWithRepeatsPastesAndTheComposition) {
    using Kind = TextEdit::Kind;
    Input::InjectText("ab");
    Input::InjectKey(KeyCode::Backspace, true);
    // Backspace is still held, so the repeat counts as a second Backspace edit.
    Input::InjectKeyRepeat(KeyCode::Backspace);
    Input::InjectComposition("n");
    Input::InjectText("c");
    Input::InjectKey(KeyCode::Return, true);
    Input::BeginFrame(0.02f);
    std::vector<std::pair<Kind, std::string>> got;
    for (const TextEdit& e : Input::textEdits()) got.emplace_back(e.kind, e.text);
    // The composition injected between the edits is not one of them; it is read separately through
    // compositionString.
    const std::vector<std::pair<Kind, std::string>> want = {
        {Kind::Insert, "ab"}, {Kind::Backspace, ""}, {Kind::Backspace, ""}, {Kind::Insert, "c"}, {Kind::Submit, ""}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(Input::compositionString(), "n");

    // The next frame starts empty; a repeat of a key no longer held is nothing; the composition stays.
    Input::InjectKey(KeyCode::Backspace, false);
    Input::InjectKey(KeyCode::Return, false);
    Input::BeginFrame(0.02f);
    // Backspace was released in the frame before, so this repeat must leave no edit.
    Input::InjectKeyRepeat(KeyCode::Backspace);
    Input::InjectKey(KeyCode::V, true);  // no Ctrl: only a key
    Input::BeginFrame(0.02f);
    EXPECT_TRUE(Input::textEdits().empty());
    EXPECT_EQ(Input::compositionString(), "n");

    Input::InjectKey(KeyCode::V, false);
    // Control goes down a frame before V, so it is already held when V arrives. The right-hand key
    // counts as Ctrl here.
    Input::InjectKey(KeyCode::RightControl, true);
    Input::BeginFrame(0.02f);
    Input::InjectKey(KeyCode::V, true);
    // An empty composition replaces the "n" that has lasted through the frames since it was set.
    Input::InjectComposition("");
    Input::BeginFrame(0.02f);
    ASSERT_EQ(Input::textEdits().size(), 1u);
    EXPECT_EQ(Input::textEdits()[0].kind, Kind::Paste);
    EXPECT_EQ(Input::compositionString(), "");
}

// The platform hears every change of the text-input request (it shows and hides a phone's
// keyboard from it).
TEST_F(InputTest, TheTextInputRequestReachesThePlatform) {
    std::vector<bool> heard;
    Input::SetTextInputHandler([&](bool active, const Rect&) { heard.push_back(active); });
    Input::SetTextInputActive(true, Rect(10, 10, 100, 30));
    EXPECT_TRUE(Input::textInputActive());
    Input::SetTextInputActive(false);
    // The handler refers to the local list, so it is taken out before the test ends.
    Input::SetTextInputHandler(nullptr);
    // The first false comes from setting the handler, which is told the current state at once. The
    // other two are the requests, and removing the handler adds nothing.
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
}
