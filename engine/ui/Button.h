#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

// Something the player can press; tints its target graphic by state.
class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    // The control's own switch; IsInteractable combines it with the state of the object and its
    // groups.
    bool interactable = true;
    // May be left empty: Awake then looks for a Graphic on the same object, and without one
    // tinting does nothing.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color(1, 1, 1, 1);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    template <class V>
    void ReflectSelectable(V& v) {
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
    }
    // Interactable, enabled, active and not blocked by a non-interactable canvas group.
    bool IsInteractable() const;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // Entering has no tint of its own, so a press that left and came back stays in normalColor.
    void OnPointerEnter(PointerEventData&) override {}
    void OnPointerExit(PointerEventData& e) override;
    void Awake() override;

protected:
    void Tint(const Color& c);
    // True from an accepted press until the pointer is released.
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    EventList onClick;

    template <class V>
    void Reflect(V& v) {
        ReflectSelectable(v);
        v("onClick", onClick);
    }
    void OnPointerClick(PointerEventData& e) override;
    // What a click does, for code that presses it directly.
    void Press();
};

// A one-line text field. A click gives it the focus (and asks the platform for text input, so a
// touch screen shows its keyboard); a press anywhere else, disabling it or Enter takes the focus
// away. While focused it takes the frame's typing: text (an input method's finished text too),
// Backspace, a paste from the clipboard, and Enter, which submits.
class InputField : public Selectable, public IPointerClickHandler {
public:
    std::string text;
    int characterLimit = 0;
    Ref<class Text> textComponent;
    EventList onValueChanged;
    EventList onEndEdit;
    // Enter pressed in the field, before the focus goes.
    EventList onSubmit;

    template <class V>
    void Reflect(V& v) {
        ReflectSelectable(v);
        v("text", text);
        v("characterLimit", characterLimit);
        v("textComponent", textComponent);
        v("onValueChanged", onValueChanged);
        v("onEndEdit", onEndEdit);
        v("onSubmit", onSubmit);
    }
    void SetText(const std::string& value);
    bool isFocused() const { return focused_; }
    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    ~InputField() override;
    // Typed text arrives here while focused.
    void AppendText(const std::string& typed);
    void Backspace();
    // Takes the focus (from any other field) and asks for text input.
    void Focus();
    // Gives the focus up: onEndEdit, text input off.
    void EndEdit();
    // Enter: onSubmit, then EndEdit.
    void Submit();

    // The focused field, if any.
    static InputField* Focused();
    // Applies this frame's typing (Input::textEdits) to the focused field; the input phase runs it.
    static void ProcessTyping();
    // A press that did not land on the focused field ends its edit.
    static void NotePress(GameObject* pressed);

private:
    // Shows the text with the input method's composition after it.
    void Show();
    bool focused_ = false;
    std::string shownComposition_;
};

}  // namespace engine
