/*
 * Declares the pressable controls. A shared base holds the state colours, the tinting and the
 * interactable test; the button and the text field add click handling and events. Each of them
 * calls ReflectSelectable from its own Reflect, so that the base fields are visited too.
 */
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

class InputField : public Selectable, public IPointerClickHandler {
public:
    std::string text;
    // Zero or less means no limit.
    int characterLimit = 0;
    // Optional; SetText copies each changed text into it.
    Ref<class Text> textComponent;
    EventList onValueChanged;
    EventList onEndEdit;

    template <class V>
    void Reflect(V& v) {
        ReflectSelectable(v);
        v("text", text);
        v("characterLimit", characterLimit);
        v("textComponent", textComponent);
        v("onValueChanged", onValueChanged);
        v("onEndEdit", onEndEdit);
    }
    void SetText(const std::string& value);
    bool isFocused() const { return focused_; }
    void OnPointerClick(PointerEventData& e) override;
    // Typed text arrives here while focused; Enter ends the edit.
    void AppendText(const std::string& typed);
    void Backspace();
    void EndEdit();

private:
    // Set by a click while interactable and cleared by EndEdit; AppendText and Backspace do
    // nothing without it.
    bool focused_ = false;
};

}  // namespace engine
