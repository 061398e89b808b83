/*
 * Refreshes three independent hints each frame from the current level and the leader: the
 * objective line, the crew hint and the target marker. Texts are set only when they differ from
 * what is shown. For the marker, UpdateMarker projects the target and the leader to screen pixels,
 * and Place turns those points into a position and a turn without touching the scene. Each widget
 * is optional, and a missing one leaves the others working.
 */
#include "game/screens/GuideHud.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/combat/BossController.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/screens/HQBarView.h"
#include "game/screens/HomeView.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(Runtime::GuideHud)

namespace Runtime {

using engine::Vector2;
using engine::Vector3;

std::string GuideHud::ObjectiveText(const LevelController* level) {
    if (level == nullptr) return "";
    const int left = level->LiveEnemyCount();
    return left > 0 ? ViewUtils::Format(RIVALS_LEFT_FORMAT, std::to_string(left)) : GO_TO_EXIT;
}

// A lost crew outranks any advice. The result is never null, which LateUpdate relies on when it
// reads the first character.
const char* GuideHud::CrewHintText(bool crewLost, bool freeRecruit, BossController::Advice advice) {
    if (crewLost) return freeRecruit ? CREW_LOST_FREE_HINT : CREW_LOST_HINT;
    switch (advice) {
        case BossController::Advice::Recruit:
            return CREW_WEAK_HINT;
        case BossController::Advice::SellThenRecruit:
            return CREW_WEAK_SELL_HINT;
        case BossController::Advice::None:
            break;
    }
    return "";
}

GuideHud::Placement GuideHud::Place(const Vector3& target, const Vector3& boss, const Vector2& size,
                                    float scale) const {
    // Insets are in canvas units, so scale turns them into pixels. On a 1000 x 2000 screen at
    // scale 1 with the default insets, the free area runs from 46 to 954 across and 46 to 1810 up,
    // centred on (500, 928).
    const float left = _EdgeInset * scale, right = size.x - left;
    const float bottom = _EdgeInset * scale, top = size.y - _TopInset * scale;
    const Vector2 centre((left + right) * 0.5f, (bottom + top) * 0.5f);
    Vector2 p(target.x, target.y);
    // Behind the camera the projection is mirrored: the target lies the other way.
    if (target.z < 0) p = Vector2(2 * centre.x - p.x, 2 * centre.y - p.y);
    Placement out;
    const bool inView = target.z >= 0 && p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
    if (!inView) {
        Vector2 d(p.x - centre.x, p.y - centre.y);
        // A target projected onto the centre gives no direction, so up is chosen.
        if (d.magnitude() < 1e-3f) d = Vector2(0, 1);
        const float tx = std::fabs(d.x) > 1e-6f ? ((d.x > 0 ? right : left) - centre.x) / d.x : 1e9f;
        const float ty = std::fabs(d.y) > 1e-6f ? ((d.y > 0 ? top : bottom) - centre.y) / d.y : 1e9f;
        // The nearer of the two border crossings along the ray from the centre. For a target at
        // (1400, 928) in that example, tx is 454 / 900 and ty stays 1e9, so the marker lands at
        // (954, 928) with a turn of 90. For a target behind the camera t may exceed 1, which
        // pushes a point inside the area out to its border.
        const float t = std::min(tx, ty);
        p = Vector2(centre.x + d.x * t, centre.y + d.y * t);
        out.angle = std::atan2(d.y, d.x) * 180.0f / static_cast<float>(M_PI) + 90.0f;
    }
    // Never over the boss: a ring round him stays clear.
    const Vector2 b(boss.x, boss.y);
    const float clearance = _BossClearance * scale;
    Vector2 away(p.x - b.x, p.y - b.y);
    // Pushes the marker straight away from the boss onto the ring: with a clearance of 80, an
    // offset of (30, 40) has length 50 and becomes (48, 64). The turn found above is kept.
    if (boss.z >= 0 && away.magnitude() < clearance) {
        if (away.magnitude() < 1e-3f) away = Vector2(0, 1);
        const float m = away.magnitude();
        p = Vector2(b.x + away.x / m * clearance, b.y + away.y / m * clearance);
    }
    // Clamping comes last, so the screen margins win over the ring. The inner max keeps the upper
    // bound from falling below the lower one on a very small screen, which std::clamp requires.
    out.at = Vector2(std::clamp(p.x, left, std::max(left, right)), std::clamp(p.y, bottom, std::max(bottom, top)));
    return out;
}

void GuideHud::UpdateMarker() {
    engine::RectTransform* marker = _Marker.get();
    if (marker == nullptr) return;
    BossController* leader = HomeView::Leader();
    engine::Transform* target = leader != nullptr ? leader->ArrowTarget() : nullptr;
    engine::Camera* camera = UIManager::Instance()->GetCamera(UILayer::DEFAULT);
    const bool shown = target != nullptr && camera != nullptr;
    // The marker is hidden when there is no leader, target or camera; the code below relies on all
    // three.
    if (marker->gameObject()->activeSelf() != shown) marker->gameObject()->SetActive(shown);
    if (!shown) return;
    const engine::Canvas* canvas = marker->gameObject()->GetComponentInParent<engine::Canvas>();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    const Vector3 aim = camera->WorldToScreenPoint(target->position() + Vector3(0, _MarkerLift, 0));
    const Vector3 boss = camera->WorldToScreenPoint(leader->transform()->position() + Vector3(0, 0.06f, 0));
    Placement place = Place(
        aim, boss, Vector2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())),
        scale);
    // A gentle bob draws the eye.
    if (place.angle == 0) place.at.y += std::sin(engine::Time::unscaledTime() * 6.0f) * 5.0f * scale;
    marker->SetPosition(Vector3(place.at.x, place.at.y, marker->position().z));
    marker->SetLocalEulerAngles(Vector3(0, 0, place.angle));
}

void GuideHud::LateUpdate() {
    LevelController* level = SceneObjectManager::Instance()->CurLevel();
    if (engine::Text* objective = _Objective.get()) {
        // -1 keeps "no level" apart from a level with 0 rivals left, which shows the exit text.
        const int left = level != nullptr ? level->LiveEnemyCount() : -1;
        if (!objectiveMade || objectiveLevel.get() != level || objectiveLeft != left) {
            objectiveText = ObjectiveText(level);
            objectiveLevel = level;
            objectiveLeft = left;
            objectiveMade = true;
        }
        if (objective->text != objectiveText) objective->SetText(objectiveText);
    }
    BossController* leader = HomeView::Leader();
    const bool lost = leader != nullptr && leader->CrewLost();
    // FreeRecruit is asked only when the crew is lost, as the answer matters in no other case.
    const char* hint = CrewHintText(lost, lost && HQBarView::FreeRecruit(),
                                    leader != nullptr ? leader->CrewAdvice() : BossController::Advice::None);
    if (engine::Text* text = _CrewHintText.get(); text && text->text != hint) text->SetText(hint);
    if (engine::CanvasGroup* group = _CrewHint.get()) group->alpha = *hint == '\0' ? 0.0f : 1.0f;
    UpdateMarker();
}

}  // namespace Runtime
