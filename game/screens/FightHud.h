#pragma once
// Makes fights readable on the HUD: a damage number rises from every blow (white on rivals, red
// on the crew), a hit-point bar hangs over every hurt rival, and the level's boss, a rival with
// at least twice the hit points of any other, has a wide bar under the HUD's top panels while
// it fights or is hurt.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Messages.h"

namespace Runtime {

class EnemyController;
class FloatingText;
class LevelController;

class FightHud : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_RivalHits", _RivalHits);
        v("_CrewHits", _CrewHits);
        v("_BarTemplate", _BarTemplate);
        v("_BossBar", _BossBar);
        v("_BossFill", _BossFill);
        v("_BarLift", _BarLift);
        v("_NumberLift", _NumberLift);
    }

    engine::Ref<FloatingText> _RivalHits;
    engine::Ref<FloatingText> _CrewHits;
    // A rival's bar (inactive): copies are placed over hurt rivals; its child "Fill" is the
    // filled image.
    engine::Ref<engine::RectTransform> _BarTemplate;
    engine::Ref<engine::CanvasGroup> _BossBar;
    engine::Ref<engine::Image> _BossFill;
    // World heights above a fighter's feet of its bar and of its damage numbers.
    float _BarLift = 0.085f;
    float _NumberLift = 0.07f;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // The rival with at least twice the full hit points of every other one of the level; none
    // when no rival stands out so.
    static EnemyController* LevelBoss(const LevelController* level);
    // The bars shown over rivals this frame.
    int ShownBars() const { return shownBars; }
    // Every bar made so far, the shown ones first.
    const std::vector<engine::Ref<engine::RectTransform>>& Bars() const { return bars; }

private:
    void OnHit(const Messages::FighterHit& hit);
    engine::RectTransform* Bar(size_t i);
    std::vector<engine::Ref<engine::RectTransform>> bars;
    int shownBars = 0;
};

}  // namespace Runtime
