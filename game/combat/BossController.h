#pragma once
// The gang leader: the player's character, moved from the joystick by the character controller
// it derives from. After every frame it checks what it stands in or near: the event area of a
// building it walks into runs that building's action, live enemies within its range are engaged
// and surrounded by free members, cash under it is picked up, and the guidance arrow turns to
// the level's next target. It also hands the mounted weapons out to the members.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/combat/AreaController.h"
#include "game/combat/BossState.h"
#include "game/crowd/CameraFollow.h"
#include "game/crowd/IHomieWeaponEquipper.h"
#include "game/crowd/SimpleCharacterController.h"

namespace engine {
class Collider;
}  // namespace engine

namespace Runtime {

class BoidManager;
class CashBox;
class Collecting3DEffectController;
class EnterEventArea;
class HomieController;
class LevelController;

class BossController : public SimpleCharacterController, public IHomieWeaponEquipper {
public:
    template <class V>
    void Reflect(V& v) {
        SimpleCharacterController::Reflect(v);
        v("_AnimBoss", _AnimBoss);
        v("_BuildingLayer", _BuildingLayer);
        v("_EnemyLayer", _EnemyLayer);
        v("_DropMoneyLayer", _DropMoneyLayer);
        v("_AttackRange", _AttackRange);
        v("_HomieAttackRange", _HomieAttackRange);
        v("_SurroundMax", _SurroundMax);
        v("_CollectingEffectController", _CollectingEffectController);
        v("_TransArrow", _TransArrow);
        v("_CashBox", _CashBox);
        v("_PickUpReach", _PickUpReach);
    }

    engine::Ref<engine::Animator> _AnimBoss;
    int _BuildingLayer = 0;
    int _EnemyLayer = 0;
    int _DropMoneyLayer = 0;
    // Enemies within this radius of the leader are engaged.
    float _AttackRange = 0.45f;
    // Radius of the ring of slots around an engaged enemy.
    float _HomieAttackRange = 0.07f;
    // Ring slots, and the most members sent per enemy per check.
    int _SurroundMax = 6;
    // Spawns and collects the cash pieces of the world (loot drops and pick-ups).
    engine::Ref<Collecting3DEffectController> _CollectingEffectController;
    engine::Ref<engine::Transform> _TransArrow;
    engine::Ref<CashBox> _CashBox;
    // How far from the leader's body axis cash on the ground is picked up: wider than the body,
    // so standing on or next to a pile takes all of it. At or below the capsule's own radius
    // only pieces touching the body are taken.
    float _PickUpReach = 0;

    Collecting3DEffectController* CollectingEffectController() const { return _CollectingEffectController.get(); }
    CashBox* MyCashBox() const { return _CashBox.get(); }

    // Points the arrow at the level's next target (a live enemy, else the portal). While the
    // crew is gone the arrow points home to the bar instead, where members are recruited; so it
    // does while the crew is too weak for its next fight and a recruit is within its means,
    // until the leader has been in the bar.
    void SetArrowTarget();
    engine::Transform* ArrowTarget() const { return arrowTarget.get(); }
    // No member of the crew is standing: a fight cannot be won.
    bool CrewLost() const;
    // The standing crew would lose to the next group of rivals (FightOdds), judged a few times
    // a second.
    bool Outmatched() const { return outmatched; }
    // What an outmatched crew is told while there is room in it and the means for a recruit,
    // until the leader has been in the bar: recruit there (the arrow points home), or, when the
    // coins fall short and the case holds the rest, sell first (the arrow points to the sale).
    enum class Advice { None, Recruit, SellThenRecruit };
    Advice CrewAdvice() const { return advice; }
    // Seconds between two judgements of the crew's odds.
    static constexpr float kOddsInterval = 0.25f;
    // Hands the mounted weapons out to the members in flock order.
    void EquipHomieWeapons() override;
    // Active, standing members without a weapon.
    int GetNoWeaponCount() const;
    // A window over the play area holds the leader still.
    bool InputHeld() const override;

    BossState CurBossState() const { return curBossState; }
    bool IsMenuOpened() const { return isMenuOpened; }
    EnterEventArea* HomeArea() const { return homeArea.get(); }
    void ChangeState(BossState next);
    // Sends free members to the ring slots around the enemy.
    void SurroundTarget(engine::Transform* enemy);

    void Awake() override;
    void LateUpdate() override;

protected:
    void CheckEventAreas();
    void CheckEnemies();
    void CheckCash();
    // The radius round the capsule's axis inside which cash is picked up.
    float PickUpRadius() const;
    void TurnArrow();
    void JudgeOdds();
    BoidManager* Flock() const;
    // The standing members without a target, in flock order; SurroundFree hands them out from
    // the front, so one walk over the flock serves every enemy of a check.
    void CollectFreeMembers();
    void SurroundFree(engine::Transform* enemy);
    // Standing members whose target is the enemy.
    int MembersOn(const engine::Transform* enemy) const;

    BossState curBossState = BossState::Idle;
    BossState idleState = BossState::Idle;
    std::map<BossState, std::string> stateAnimParaDic;
    bool isMenuOpened = false;
    engine::Ref<EnterEventArea> homeArea;
    engine::Ref<engine::Transform> arrowTarget;
    // The level's next target, kept while the arrow points home.
    engine::Ref<engine::Transform> levelTarget;
    engine::Ref<LevelController> homeLevel;
    engine::Ref<engine::Transform> homeTarget;
    engine::Ref<engine::Transform> saleTarget;
    engine::Ref<CameraFollow> cameraFollow;
    bool outmatched = false;
    Advice advice = Advice::None;
    // In the bar since the crew was last judged outmatched by the group it was judged against.
    bool visitedBar = false;
    engine::Ref<AreaController> judgedFight;
    float nextOdds = 0;
    std::vector<HomieController*> freeMembers;
    size_t nextFree = 0;
    // Colliders already reported for lacking their component, so the log names each once.
    std::set<int> reported;
    std::vector<engine::Collider*> nearby;  // kept between frames: looking allocates nothing
};

}  // namespace Runtime
