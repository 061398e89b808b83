#pragma once
// What the HUD says about where to go: the objective line ("Rivals left: 3", then "Go to the
// exit"), a marker over the leader's next target that reads at phone size (kept off the HUD's
// top band and off the boss himself, at the screen's edge turned towards a target out of view),
// and the hint that a crew that is gone, or too weak for its next fight, is recruited at the bar.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/BossController.h"

namespace Runtime {

class LevelController;

class GuideHud : public engine::MonoBehaviour {
public:
    static constexpr const char* RIVALS_LEFT_FORMAT = "Rivals left: {0}";
    static constexpr const char* GO_TO_EXIT = "Go to the exit";
    static constexpr const char* CREW_LOST_HINT = "Your crew is gone!\nRecruit at the bar";
    static constexpr const char* CREW_LOST_FREE_HINT = "Your crew is gone!\nA free recruit waits at the bar";
    static constexpr const char* CREW_WEAK_HINT = "Too weak for the next fight!\nRecruit at the bar";
    static constexpr const char* CREW_WEAK_SELL_HINT = "Too weak for the next fight!\nSell your cash, then recruit";

    template <class V>
    void Reflect(V& v) {
        v("_Objective", _Objective);
        v("_CrewHint", _CrewHint);
        v("_CrewHintText", _CrewHintText);
        v("_Marker", _Marker);
        v("_MarkerLift", _MarkerLift);
        v("_TopInset", _TopInset);
        v("_EdgeInset", _EdgeInset);
        v("_BossClearance", _BossClearance);
    }

    engine::Ref<engine::Text> _Objective;
    engine::Ref<engine::CanvasGroup> _CrewHint;
    engine::Ref<engine::Text> _CrewHintText;
    engine::Ref<engine::RectTransform> _Marker;
    // World height above the target's feet the marker points at.
    float _MarkerLift = 0.1f;
    // Canvas units kept free of the marker: the HUD's band at the top, a margin on the sides
    // and at the bottom, and a ring round the boss.
    float _TopInset = 190;
    float _EdgeInset = 46;
    float _BossClearance = 80;

    void LateUpdate() override;

    static std::string ObjectiveText(const LevelController* level);
    // Empty while the crew stands and is given no advice.
    static const char* CrewHintText(bool crewLost, bool freeRecruit, BossController::Advice advice);
    // Where the marker goes, in screen pixels, for a target at `target` (z < 0: behind the
    // camera) with the boss at `boss`, on a screen of `size` with the insets scaled by `scale`;
    // `angle` is its turn in degrees (0: pointing down at the target).
    struct Placement {
        engine::Vector2 at;
        float angle = 0;
    };
    Placement Place(const engine::Vector3& target, const engine::Vector3& boss, const engine::Vector2& size,
                    float scale) const;

private:
    void UpdateMarker();

    // What the objective says, made again only when the level or its rivals left change, so a
    // frame in which nothing changes builds no text.
    engine::Ref<LevelController> objectiveLevel;
    int objectiveLeft = -1;
    bool objectiveMade = false;
    std::string objectiveText;
};

}  // namespace Runtime
