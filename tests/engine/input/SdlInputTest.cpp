// SDL's keyboard and text events become the input state's typing: text, compositions, a held
// Backspace's repeats, Enter on either key, a phone's back button as Escape.
#include "engine/input/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/input/Input.h"

using namespace engine;

namespace {

// Input is static state shared by the whole process, so it is reset on both sides of each test.
// Otherwise a key left down here, such as the keypad Enter, would still be held in the next test.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    static void Feed(const SDL_Event& e) { SdlInput::HandleEvent(e, 540, 960, 540, 960); }
    static void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Feed(e);
    }
    static void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the array holds. The event was zeroed first, so the
        // text stays terminated even when the input is cut.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        Feed(e);
    }
    static void Composing(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
        Feed(e);
    }
    // Flattens the frame's edits into one string in their order, so a single comparison checks
    // kind, text and sequence: inserting K and then erasing three times reads "[K]<<<".
    static std::string Edits() {
        std::string out;
        for (const TextEdit& t : Input::textEdits()) switch (t.kind) {
                case TextEdit::Insert:
                    out += "[" + t.text + "]";
                    break;
                case TextEdit::Backspace:
                    out += "<";
                    break;
                case TextEdit::Submit:
                    out += "!";
                    break;
                case TextEdit::Paste:
                    out += "^V";
                    break;
            }
        return out;
    }
};

TEST_F(SdlInputTest, TextEventsKeyRepeatsAndTheCompositionReachTheTyping) {
    Text("1.5");
    Composing("K");
    // Events fed so far only show in the queries once BeginFrame has run.
    Input::BeginFrame(0.02f);
    EXPECT_EQ(Edits(), "[1.5]");
    EXPECT_EQ(Input::compositionString(), "K");

    Composing("");
    Text("K");
    // One press and two repeats make three erasures, but the key counts as held just once.
    Key(SDLK_BACKSPACE, true);
    Key(SDLK_BACKSPACE, true, true);
    Key(SDLK_BACKSPACE, true, true);
    Input::BeginFrame(0.02f);
    EXPECT_EQ(Edits(), "[K]<<<");
    EXPECT_EQ(Input::compositionString(), "");
    EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));  // repeats are no new presses

    Key(SDLK_BACKSPACE, false);
    Key(SDLK_KP_ENTER, true);
    Input::BeginFrame(0.02f);
    // The earlier insert and erasures are gone: each BeginFrame starts a new list.
    EXPECT_EQ(Edits(), "!");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::KeypadEnter));
}

TEST_F(SdlInputTest, APhonesBackButtonIsEscape) {
    Key(SDLK_AC_BACK, true);
    Input::BeginFrame(0.02f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace
