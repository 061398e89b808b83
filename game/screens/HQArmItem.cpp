/*
 * Writes the values its owner hands over into one weapon row. Widgets that are not set in the
 * template are skipped, so a partly filled template still works.
 */
#include "game/screens/HQArmItem.h"

#include "engine/assets/Reflection.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(Runtime::HQArmItem)

namespace Runtime {

namespace {
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}
}  // namespace

void HQArmItem::SetValue1(const std::string& text) { SetText(_Value1, text); }
void HQArmItem::SetValue2(const std::string& text) { SetText(_Value2, text); }
void HQArmItem::SetCostNum(const std::string& text) { SetText(_CostNum, text); }
void HQArmItem::SetBulkNum(const std::string& text) { SetText(_BulkNum, text); }
void HQArmItem::SetStorageNum(const std::string& text) { SetText(_StorageNum, text); }

void HQArmItem::SetTargetIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* icon = _TargetIcon.get()) icon->sprite = sprite;
}

void HQArmItem::UpdateBtnState(int state) {
    // Stored before the checks below, so BtnState() reports the new state even when no background
    // can be shown. With two sprites, states 0 and 1 pick one; state 2 keeps the old background
    // and logs a warning.
    btnState = state;
    engine::Image* bg = _BtnBG.get();
    if (bg == nullptr) return;
    if (state >= 0 && state < static_cast<int>(_StateSprites.size()))
        bg->sprite = _StateSprites[static_cast<size_t>(state)];
    else
        engine::Log::Warning("HQArmItem on \"" + gameObject()->GetName() + "\" has no sprite for state " +
                             std::to_string(state));
}

}  // namespace Runtime
