/*
 * Adds up the hit points and the damage per second of the crew and of an area's rivals, so that
 * the two sides can be compared. NextFight picks the area, RivalKind a row for the formula, and
 * Crew and Rivals build the sums. Nothing is changed: the formula is asked for a result, which is
 * not applied to a fighter.
 */
#include "game/combat/FightOdds.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/combat/AreaController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/HomieController.h"
#include "game/combat/LevelController.h"
#include "game/crowd/BoidManager.h"
#include "game/data/PlayerDataManager.h"

namespace Runtime::FightOdds {

namespace {

// Seconds between two blows: the attack clip's loop (one hit frame each) at the animator's speed.
float StrikePeriod(const engine::Animator* animator, const std::string& parameter) {
    // Zero stands for "no known rhythm", and PerSecond turns it into no damage. A stopped animator
    // ends here too, before its speed is used as a divisor.
    if (animator == nullptr || !animator->_Controller || parameter.empty() || !(animator->speed > 0)) return 0;
    for (const auto& [name, clip] : animator->_Controller->parameters()) {
        if (name != parameter) continue;
        const engine::AnimationClip* c = animator->_Controller->Clip(clip);
        // A clip of 1.2 seconds at speed 2 lands a blow every 0.6 seconds; 6 damage per blow is
        // then 10 per second.
        return c != nullptr && c->length > 0 ? c->length / animator->speed : 0;
    }
    return 0;
}

double PerSecond(int damage, float period) { return period > 0 && damage > 0 ? damage / period : 0; }

EnemyController* Standing(const engine::Ref<engine::Transform>& t) {
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    auto* enemy = t->gameObject()->GetComponent<EnemyController>();
    return enemy != nullptr && enemy->ResidualHp() > 0 ? enemy : nullptr;
}

}  // namespace

// Kind 0 is what RivalKind returns when nobody stands, and leaves the side empty. Two members with
// 20 points and 10 damage per second each add up to 40 and 20, a strength of 800.
FightSide Crew(const BoidManager* flock, int enemyId) {
    FightSide side;
    if (flock == nullptr || enemyId == 0) return side;
    const auto& formula = Data::Manager::PlayerDataManager::Instance();
    for (const auto& ref : flock->AllBoids()) {
        Boid* boid = ref.get();
        if (boid == nullptr || !boid->gameObject()->activeInHierarchy()) continue;
        auto* member = dynamic_cast<HomieController*>(boid);
        if (member == nullptr || member->IsDead() || member->ResidualHp() <= 0) continue;
        side.hitPoints += static_cast<int>(member->ResidualHp());
        // The blow the formula takes off a rival: its points less what is left of them.
        const int blow = -formula.GetFightResult(member->WeaponId(), enemyId, 0, 0).second;
        side.damagePerSecond +=
            PerSecond(blow, StrikePeriod(member->_AnimHomie.get(), member->StateParameter(HomieState::Attack)));
    }
    return side;
}

FightSide Rivals(const AreaController* area) {
    FightSide side;
    if (area == nullptr) return side;
    const auto& formula = Data::Manager::PlayerDataManager::Instance();
    for (const auto& t : area->_TransEnemys) {
        EnemyController* enemy = Standing(t);
        if (enemy == nullptr) continue;
        side.hitPoints += static_cast<int>(enemy->ResidualHp());
        // Comes after the hit points are added: a rival that only flinches still has to be beaten
        // down, but deals no damage.
        if (!enemy->_CanAttack) continue;
        // Both sides enter the formula with 0 points, so what is left is the blow as a negative
        // number: -7 means 7. The -1 stands in the weapon's place, as in
        // EnemyController::CalcFight.
        const int blow = -formula.GetFightResult(-1, enemy->EnemyID(), 0, 0).first;
        side.damagePerSecond +=
            PerSecond(blow, StrikePeriod(enemy->_AnimEnemy.get(), enemy->StateParameter(EnemyState::Attack)));
    }
    return side;
}

AreaController* NextFight(const LevelController* level) {
    if (level == nullptr) return nullptr;
    for (const auto& ref : level->_AllArea)
        if (AreaController* area = ref.get(); area != nullptr && area->LiveEnemyCount() > 0) return area;
    return nullptr;
}

int RivalKind(const AreaController* area) {
    if (area == nullptr) return 0;
    for (const auto& t : area->_TransEnemys)
        if (EnemyController* enemy = Standing(t)) return enemy->EnemyID();
    return 0;
}

}  // namespace Runtime::FightOdds
