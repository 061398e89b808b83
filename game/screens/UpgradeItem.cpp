/*
 * Fills one shop row's labels, icon and buy button, skipping any reference that is unset. Awake
 * stores the hint's original text, and the UpdateBtnState overloads then switch sprite, colour and
 * caption. The overload with a reason runs the plain one first, then sets the words.
 */
#include "game/screens/UpgradeItem.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Log.h"
#include "game/core/Extensions.h"

ENGINE_REGISTER_COMPONENT(Runtime::UpgradeItem)

namespace Runtime {

namespace {
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}
}  // namespace

void UpgradeItem::SetNameText(const std::string& text) { SetText(_Name, text); }
void UpgradeItem::SetValue(const std::string& text) { SetText(_Value, text); }
void UpgradeItem::SetCostNum(const std::string& text) { SetText(_CostNum, text); }

void UpgradeItem::SetTargetIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* icon = _TargetIcon.get()) icon->sprite = sprite;
}

// Has to run before a reason is shown: read later, the hint could yield "NEED COINS" as the row's
// own caption.
void UpgradeItem::Awake() {
    if (engine::Text* hint = _Hint.get()) caption = hint->text;
}

void UpgradeItem::UpdateBtnState(int state, const Reason& why) {
    UpdateBtnState(state);
    reason = state == 1 ? "" : why.sentence;
    if (engine::Text* hint = _Hint.get()) hint->SetText(state == 1 || why.caption[0] == '\0' ? caption : why.caption);
}

void UpgradeItem::UpdateBtnState(int state) {
    btnState = state;
    if (engine::Image* bg = _BtnBG.get()) {
        // Checked before the cast, as -1 would become a huge index. With two sprites, state 2 only
        // logs and the old sprite stays.
        if (state >= 0 && state < static_cast<int>(_StateSprites.size()))
            bg->sprite = _StateSprites[static_cast<size_t>(state)];
        else
            engine::Log::Warning("UpgradeItem on \"" + gameObject()->GetName() + "\" has no sprite for state " +
                                 std::to_string(state));
    }
    engine::Text* hint = _Hint.get();
    if (hint == nullptr) return;
    if (state == 1)
        hint->color = Modules::Patterns::Extensions::ToColor(AFFORDABLE_HINT_COLOR);
    else if (state == 0)
        hint->color = Modules::Patterns::Extensions::ToColor(UNAFFORDABLE_HINT_COLOR);
}

}  // namespace Runtime
