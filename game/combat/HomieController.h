#pragma once
// A gang member: a flock member (Boid) with looks (random skin and hair colours, the visible
// weapon model), an animation state, hit points, the enemy the leader assigned to it and its
// death. Its blow lands when its attack clip reaches the hit frame: the hit relay on its model
// then calls CalcFight.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/AttackType.h"
#include "game/combat/HomieState.h"
#include "game/core/DoubleList.h"
#include "game/crowd/Boid.h"

namespace Runtime {

class EnemyController;

class HomieController : public Boid {
public:
    // Seconds a dead member lies before it leaves the flock.
    static constexpr float kRemoveDelay = 5;
    // Slack added to `_AttackRange` so members parked exactly on the ring still attack.
    static constexpr float kRangeSlack = 0.03f;

    template <class V>
    void Reflect(V& v) {
        Boid::Reflect(v);
        v("_AnimHomie", _AnimHomie);
        v("_AttackRange", _AttackRange);
        v("_Weapons", _Weapons);
        v("_Renderer", _Renderer);
        v("_SkinColorList", _SkinColorList);
        v("_HairColorList", _HairColorList);
        v("_SkinMatIndex", _SkinMatIndex);
        v("_HairMatIndex", _HairMatIndex);
        v("_BaseMat", _BaseMat);
    }

    engine::Ref<engine::Animator> _AnimHomie;
    float _AttackRange = 0.06f;
    // Weapon model groups: 0 shown for Punch, 1 for Knife, 2 for Gun.
    std::vector<Modules::Patterns::DoubleList> _Weapons;
    // The body's part renderers. A body of several primitives has one material per part, so a
    // material slot counts across the parts in this order (slot k = the k-th material).
    std::vector<engine::Ref<engine::MeshRenderer>> _Renderer;
    std::vector<std::string> _SkinColorList;
    std::vector<std::string> _HairColorList;
    int _SkinMatIndex = 0;
    int _HairMatIndex = 1;
    std::shared_ptr<engine::Material> _BaseMat;

    // Shows the weapon group of the type and sets the attack clip's parameter.
    void SetAttackType(AttackType type);
    // The weapon with this item id: 10001..10003 give Punch, Knife, Gun; any other id Empty.
    // The id is kept either way (the fight formula counts it only when it is a weapon row).
    void SetAttackType(int itemId);
    AttackType CurAttackType() const { return attackType; }
    int WeaponId() const { return weaponId; }

    void SetTarget(engine::Transform* target) { targetEnemy = target; }
    bool HasTarget() const { return static_cast<bool>(targetEnemy); }
    engine::Transform* TargetEnemy() const { return targetEnemy.get(); }
    engine::Ref<engine::Transform> targetEnemy;

    float ResidualHp() const { return residualHp; }
    void SetResidualHp(float value) { residualHp = value; }
    float Hp() const { return _Hp; }

    HomieState CurHomieState() const { return curHomieState; }
    bool IsDead() const { return curHomieState == HomieState::Die; }
    // The animator parameter of a state ("" for none).
    const std::string& StateParameter(HomieState state) const;

    void SetRandomColor();
    // This member's blow lands on its target.
    void CalcFight();
    // An enemy's blow took `damage` hit points: the body blinks and the hit is announced.
    void TakeHit(int damage);
    void ChangeState(HomieState next);
    // In attack range of the target: attack it, facing it.
    void CheckTarget();

    void Awake() override;
    void OnObjectReset() override;
    void LateUpdate() override;

    // The material in slot `index` across the part renderers (its own copy), or none.
    std::shared_ptr<engine::Material> MaterialAt(int index);

protected:
    void Die();
    // Gives the parts back the rim they came out with (a death flash ends with none).
    void RestoreRim();
    // The controller of the current target, looked up once per target.
    EnemyController* TargetController();

    HomieState curHomieState = HomieState::Idle;
    HomieState idleState = HomieState::Idle;
    AttackType attackType = AttackType::Empty;
    int weaponId = -1;
    std::map<std::string, std::shared_ptr<engine::Material>> skinColorMatDic;
    std::map<std::string, std::shared_ptr<engine::Material>> hairColorMatDic;
    float timer = 0;
    float _Hp = 0;
    float residualHp = 0;
    std::map<HomieState, std::string> stateAnimParaDic;
    // Each part material's rim alpha as the member first came out (the death flash leaves it at
    // 0); a member handed out again gets it back.
    std::vector<float> restRimAlpha;
    const engine::Transform* cachedTarget = nullptr;
    engine::Ref<EnemyController> cachedController;
};

}  // namespace Runtime
