// Typing into the GM panel through the engine's input path, as the platform delivers it: text
// events, an input method's composition, Backspace (held, it repeats), a paste, Enter.
#include "engine/platform/Clipboard.h"
#include "engine/ui/Button.h"
#include "game/screens/GMView.h"
#include "game/screens/HomeView.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Data::DBCollection::CommonDataCollection;
using Runtime::WindowID;

class TypingTest : public testsupport::GameWorld {
protected:
    Runtime::GMView* OpenGM() {
        auto* home = UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView);
        if (!home || !Press(home->_BtnGM.get())) return nullptr;
        RunFor(0.5f);
        return UI()->GetOpenedWindowComponent<Runtime::GMView>(WindowID::GMView);
    }
    void Key(engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        Step();
        engine::Input::InjectKey(key, false);
        Step();
    }
    static std::string Coins() { return Runtime::ViewUtils::Notation(CommonDataCollection::Coins()); }
};

TEST_F(TypingTest, TheGMPanelTakesTypedTextAndEnterSetsTheCoins) {
    RunPastLoading();
    Runtime::GMView* gm = OpenGM();
    ASSERT_NE(gm, nullptr);
    engine::InputField* field = gm->_InputCoins.get();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(engine::Input::textInputActive());

    // Typing before the field has the focus goes nowhere.
    engine::Input::InjectText("9");
    Step();
    EXPECT_EQ(field->text, "");

    // A click gives it the focus and asks for text input (the on-screen keyboard on a phone).
    ASSERT_TRUE(Press(field));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(engine::Input::textInputActive());
    engine::Input::InjectText("1.5");
    engine::Input::InjectText("KK");
    Step();
    EXPECT_EQ(field->text, "1.5KK");
    Key(engine::KeyCode::Backspace);
    EXPECT_EQ(field->text, "1.5K");
    EXPECT_EQ(TextOf(field->textComponent.get()), "1.5K");
    Key(engine::KeyCode::Return);
    EXPECT_EQ(Coins(), "1.5K");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::Input::textInputActive());
    EXPECT_EQ(TextOf(gm->_Error.get()), "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TypingTest, BackspaceRepeatsPasteIsOneLineAndACompositionShowsUntilItIsCommitted) {
    RunPastLoading();
    Runtime::GMView* gm = OpenGM();
    ASSERT_NE(gm, nullptr);
    engine::InputField* field = gm->_InputCoins.get();
    ASSERT_TRUE(Press(field));
    engine::Input::InjectText("12345");
    Step();
    // Held Backspace: the press and two repeats delete three characters.
    engine::Input::InjectKey(engine::KeyCode::Backspace, true);
    engine::Input::InjectKeyRepeat(engine::KeyCode::Backspace);
    engine::Input::InjectKeyRepeat(engine::KeyCode::Backspace);
    Step();
    engine::Input::InjectKey(engine::KeyCode::Backspace, false);
    Step();
    EXPECT_EQ(field->text, "12");

    // Ctrl+V pastes the clipboard as one line; a V alone is just a key.
    engine::Clipboard::SetText("0\n000");
    engine::Input::InjectKey(engine::KeyCode::LeftControl, true);
    Step();
    Key(engine::KeyCode::V);
    engine::Input::InjectKey(engine::KeyCode::LeftControl, false);
    Step();
    EXPECT_EQ(field->text, "120 000");
    Key(engine::KeyCode::V);
    EXPECT_EQ(field->text, "120 000");
    for (int i = 0; i < 4; ++i) Key(engine::KeyCode::Backspace);

    // An input method composing: shown after the text, not part of it, and Backspace and Enter
    // belong to the composition until it is committed.
    engine::Input::InjectComposition("k");
    Step();
    EXPECT_EQ(field->text, "120");
    EXPECT_EQ(TextOf(field->textComponent.get()), "120k");
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(field->isFocused());
    engine::Input::InjectComposition("");
    engine::Input::InjectText("K");
    Step();
    EXPECT_EQ(TextOf(field->textComponent.get()), "120K");
    Key(engine::KeyCode::KeypadEnter);
    EXPECT_EQ(Coins(), "120K");

    // Text that is no number leaves the coins and says so.
    ASSERT_TRUE(Press(field));
    engine::Input::InjectText("lots");
    Step();
    Key(engine::KeyCode::Return);
    EXPECT_EQ(Coins(), "120K");
    EXPECT_EQ(TextOf(gm->_Error.get()), Runtime::GMView::NOT_A_NUMBER);

    // A press elsewhere takes the focus away; closing the panel too.
    ASSERT_TRUE(Press(field));
    ASSERT_TRUE(engine::Input::textInputActive());
    ASSERT_TRUE(Press(gm->_BtnClose.get()));
    RunFor(0.5f);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::Input::textInputActive());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
