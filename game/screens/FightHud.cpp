/*
 * Gives combat feedback along two paths. Hits arrive as bus messages between Awake and OnDestroy,
 * and each is projected to the screen and handed to a floating text. Hit-point bars are reassigned
 * from scratch in LateUpdate: the level's rivals are walked, each hurt one in front of the camera
 * takes the next bar of a growing pool, and the bars left over are switched off. The boss is
 * worked out before that walk, because it uses the wide bar instead of a pooled one.
 */
#include "game/screens/FightHud.h"

#include <algorithm>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/combat/AreaController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/LevelController.h"
#include "game/core/MessageBus.h"
#include "game/core/SceneObjectManager.h"
#include "game/ui/FloatingText.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(Runtime::FightHud)

namespace Runtime {

using engine::Vector3;

namespace {
engine::Camera* WorldCamera() { return UIManager::Instance()->GetCamera(UILayer::DEFAULT); }
}  // namespace

void FightHud::Awake() {
    // The handler tests this reference before using the component; the raw pointer is only the key
    // that OnDestroy unsubscribes with.
    engine::Ref<FightHud> self = this;
    Modules::Patterns::MessageBus::Instance().Subscribe<Messages::FighterHit>(
        this, [self](const Messages::FighterHit& hit, const std::string&) {
            if (self) self->OnHit(hit);
        });
}

void FightHud::OnDestroy() { Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::FighterHit>(this); }

void FightHud::OnHit(const Messages::FighterHit& hit) {
    FloatingText* numbers = (hit.OnRival ? _RivalHits : _CrewHits).get();
    engine::Camera* camera = WorldCamera();
    if (numbers == nullptr || camera == nullptr || hit.Damage <= 0) return;
    const Vector3 screen = camera->WorldToScreenPoint(hit.Position + Vector3(0, _NumberLift, 0));
    // A negative depth puts the point behind the camera, where its x and y do not mark the
    // fighter.
    if (screen.z < 0) return;
    numbers->PopUp("-" + std::to_string(hit.Damage), Vector3(screen.x, screen.y, 0), false);
}

// One pass keeps the largest Hp and the runner-up. With 100, 40 and 250, top moves from the first
// to the last, second ends at 100, and 250 >= 200 makes the last one the boss. Two rivals tied for
// the most give none, and neither does a lone rival, since second stays 0.
EnemyController* FightHud::LevelBoss(const LevelController* level) {
    if (level == nullptr) return nullptr;
    EnemyController* top = nullptr;
    float second = 0;
    for (const auto& area : level->_AllArea) {
        if (!area) continue;
        for (const auto& t : area->_TransEnemys) {
            auto* enemy = t ? t->gameObject()->GetComponent<EnemyController>() : nullptr;
            if (enemy == nullptr) continue;
            if (top == nullptr || enemy->Hp() > top->Hp()) {
                if (top != nullptr) second = std::max(second, top->Hp());
                top = enemy;
            } else {
                second = std::max(second, enemy->Hp());
            }
        }
    }
    return top != nullptr && second > 0 && top->Hp() >= 2 * second ? top : nullptr;
}

// Clones the template until slot i exists, so a bar is made only when more rivals are hurt at once
// than before. Null when a bar has to be made and there is no template.
engine::RectTransform* FightHud::Bar(size_t i) {
    while (bars.size() <= i) {
        engine::RectTransform* original = _BarTemplate.get();
        if (original == nullptr) return nullptr;
        engine::GameObject* copy = engine::Instantiate(original->gameObject(), original->parent(), false);
        // Next to the template, among the world's marks: the HUD's panels and hints stay on top.
        copy->transform()->SetSiblingIndex(original->GetSiblingIndex() + 1);
        bars.push_back(static_cast<engine::RectTransform*>(copy->transform()));
    }
    return bars[i].get();
}

void FightHud::LateUpdate() {
    LevelController* level = SceneObjectManager::Instance()->CurLevel();
    engine::Camera* camera = WorldCamera();
    EnemyController* boss = LevelBoss(level);
    size_t used = 0;
    if (level != nullptr && camera != nullptr) {
        for (const auto& area : level->_AllArea) {
            if (!area) continue;
            for (const auto& t : area->_TransEnemys) {
                auto* enemy = t ? t->gameObject()->GetComponent<EnemyController>() : nullptr;
                // Untouched and beaten rivals get no bar. Requiring Hp above 0 also keeps the
                // division for the fill valid.
                if (enemy == nullptr || enemy == boss || enemy->ResidualHp() <= 0 || enemy->Hp() <= 0 ||
                    enemy->ResidualHp() >= enemy->Hp())
                    continue;
                const Vector3 at = camera->WorldToScreenPoint(enemy->transform()->position() + Vector3(0, _BarLift, 0));
                if (at.z < 0) continue;
                engine::RectTransform* bar = Bar(used);
                if (bar == nullptr) break;
                ++used;
                if (!bar->gameObject()->activeSelf()) bar->gameObject()->SetActive(true);
                bar->SetPosition(Vector3(at.x, at.y, bar->position().z));
                if (engine::Transform* fill = bar->Find("Fill"))
                    if (auto* image = fill->gameObject()->GetComponent<engine::Image>())
                        image->fillAmount = std::clamp(enemy->ResidualHp() / enemy->Hp(), 0.0f, 1.0f);
            }
        }
    }
    // A bar belongs to no particular rival: slots 0 to used - 1 were just filled in walking order.
    // Hiding the rest clears the bars of rivals no longer hurt or present, and all of them when
    // there is no level.
    for (size_t i = used; i < bars.size(); ++i)
        if (engine::RectTransform* bar = bars[i].get(); bar && bar->gameObject()->activeSelf())
            bar->gameObject()->SetActive(false);
    shownBars = static_cast<int>(used);
    if (engine::CanvasGroup* group = _BossBar.get()) {
        const bool fighting =
            boss != nullptr && boss->ResidualHp() > 0 && (boss->BeingAttack() || boss->ResidualHp() < boss->Hp());
        group->alpha = fighting ? 1.0f : 0.0f;
        // Updated even while the group is transparent, so the bar is already right when it
        // appears: 300 of 400 gives 0.75.
        if (engine::Image* fill = _BossFill.get(); fill && boss != nullptr && boss->Hp() > 0)
            fill->fillAmount = std::clamp(boss->ResidualHp() / boss->Hp(), 0.0f, 1.0f);
    }
}

}  // namespace Runtime
