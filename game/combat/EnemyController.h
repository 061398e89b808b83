#pragma once
// A rival gang member in a level area. Until the leader engages it, it idles and patrols back and
// forth; engaged, it fights back (or only flinches) while a gang member is within its reach. Its
// hit points come from the characters table. Five seconds after it falls it drops its cash at
// its feet, the leader's arrow moves on, and its body disappears (object and colliders stay).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/AttackType.h"
#include "game/combat/EnemyState.h"
#include "game/combat/PatrolDir.h"

namespace engine {
class Collider;
}  // namespace engine

namespace Runtime {

class HomieController;

class EnemyController : public engine::MonoBehaviour {
public:
    // Height above the enemy's position at which its cash drop is spawned.
    static constexpr float DROPMONEY_HEIGHT = 0.003f;
    // Seconds between the fall and the drop.
    static constexpr float kDropDelay = 5;

    template <class V>
    void Reflect(V& v) {
        v("_AnimEnemy", _AnimEnemy);
        v("_CanAttack", _CanAttack);
        v("_EnemyId", _EnemyId);
        v("_AttackType", _AttackType);
        v("_CanMove", _CanMove);
        v("_PatrolDir", _PatrolDir);
        v("_PatrolDis", _PatrolDis);
        v("_MoveSpeed", _MoveSpeed);
        v("_RotationSpeed", _RotationSpeed);
        v("_AttackRange", _AttackRange);
        v("_HomieLayer", _HomieLayer);
        v("_Renderer", _Renderer);
        v("_BaseMat", _BaseMat);
    }

    engine::Ref<engine::Animator> _AnimEnemy;
    bool _CanAttack = false;
    int _EnemyId = 0;
    AttackType _AttackType = AttackType::Empty;
    bool _CanMove = false;
    PatrolDir _PatrolDir = PatrolDir::UpDown;
    float _PatrolDis = 0;
    float _MoveSpeed = 0.1f;
    float _RotationSpeed = 720;  // degrees per second
    float _AttackRange = 0.5f;
    int _HomieLayer = 0;
    // The body's part renderers (weapon models included): disabling them hides the body.
    std::vector<engine::Ref<engine::MeshRenderer>> _Renderer;
    std::shared_ptr<engine::Material> _BaseMat;

    int EnemyID() const { return _EnemyId; }
    float ResidualHp() const { return residualHp; }
    void SetResidualHp(float value) { residualHp = value; }
    float Hp() const { return _Hp; }
    void SetBeingAttack(bool flag) {
        if (beingAttack != flag) beingAttack = flag;
    }
    bool BeingAttack() const { return beingAttack; }
    EnemyState CurEnemyState() const { return curEnemyState; }
    engine::Transform* TargetEnemy() const { return targetEnemy.get(); }
    bool BodyShown() const { return bodyShown; }
    const engine::Vector3& WalkDir() const { return walkDir; }
    float IdleTime() const { return idleTime; }
    float WalkTime() const { return walkTime; }
    const std::string& StateParameter(EnemyState state) const;

    // This enemy's blow lands on the member it targets.
    void CalcFight();
    // A member's blow took `damage` hit points: the body blinks and its model is knocked back
    // a little, and the hit is announced (damage numbers, bars).
    void TakeHit(int damage);
    // How far the model is knocked back by a blow, in world units.
    static constexpr float kKnockBack = 0.008f;
    void Die();
    void ChangeState(EnemyState next);
    // Turns towards the direction (projected on the ground plane) by at most the turn rate.
    void RotateTowards(const engine::Vector3& direction, float dt);

    void Awake() override;
    void Update() override;

protected:
    void Step(float dt);
    void Walk(float dt);
    // The first live member within reach, or none.
    HomieController* FindMemberInRange() const;
    void DropCash();

    float _Hp = 0;
    float residualHp = 0;
    EnemyState curEnemyState = EnemyState::Idle;
    EnemyState idleState = EnemyState::Idle;
    std::map<EnemyState, std::string> stateAnimParaDic;
    bool beingAttack = false;
    float timer = 0;
    float walkTime = 0;
    engine::Vector3 walkDir{0, 0, 1};
    float idleTime = 0;
    float patrolTime = 0;
    engine::Ref<engine::Transform> targetEnemy;
    bool bodyShown = true;
    engine::TweenPtr knock;
    engine::Vector3 modelOrigin;
    bool modelOriginKnown = false;
    mutable std::vector<engine::Collider*> nearby;  // kept between frames: looking allocates nothing
};

}  // namespace Runtime
