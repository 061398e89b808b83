/*
 * Drives one rival through idling, patrolling, fighting and dying. Update advances a timer and
 * hands the frame to Step, which looks for death first, then for an engagement, then at the
 * patrol, and switches the animation through ChangeState. The idle, the walk and the wait before
 * the cash drop share that timer, so the patrol and Die each set it back to zero. SetResidualHp
 * merely stores a number; the fall that follows from it happens in the next Step. Awake has to run
 * before the first Step, because it fills the hit points.
 */
#include "game/combat/EnemyController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Reflection.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/combat/BossController.h"
#include "game/combat/DieFlash.h"
#include "game/combat/HomieController.h"
#include "game/core/SceneObjectManager.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/platform/RandomUtils.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/RivalGrowth.h"
#include "game/ui/Feedback.h"
#include "game/ui/Vibration.h"

using engine::Quaternion;
using engine::Vector3;

namespace Runtime {

namespace {
// Lives as long as the program, so StateParameter can return a reference to it.
const std::string kNoParameter;
using Modules::Utilities::RandomUtils;
}  // namespace

// Until this runs residualHp is 0, which Step takes for a fallen rival. The scaled points are
// rounded down: a health of 25 with a factor of 1.5 gives 37.
void EnemyController::Awake() {
    const auto& table = Data::AutoCSV::AutoCsvReaderManager::Instance().CharactersCSVAutoModelDic();
    const auto* row = table.Find(_EnemyId);
    if (row == nullptr)
        throw engine::KeyNotFoundException("EnemyController on '" + gameObject()->GetName() + "': _EnemyId " +
                                           std::to_string(_EnemyId) + " is not a row of " +
                                           (table.Source.empty() ? std::string("the characters table") : table.Source));
    // Each pass through the level table makes the rivals tougher (1 on the first pass).
    _Hp = residualHp = std::floor(static_cast<float>(row->health) * Data::Manager::RivalGrowth::Factor());
    curEnemyState = idleState = EnemyState::Idle;
    timer = 0;
    // One leg lasts as long as the distance takes: 2 units at 0.1 per second are 20 seconds. A
    // speed of zero gives a leg of no length instead of a division by zero.
    patrolTime = walkTime = _MoveSpeed > 0 ? _PatrolDis / _MoveSpeed : 0;
    walkDir = _PatrolDir == PatrolDir::LeftRight ? Vector3{-1, 0, 0} : Vector3{0, 0, 1};
    idleTime = RandomUtils::Range(5.0f, 10.0f);
    stateAnimParaDic[EnemyState::Idle] = "";
    stateAnimParaDic[EnemyState::Walking] = "Walking";
    stateAnimParaDic[EnemyState::Die] = "Die";
    stateAnimParaDic[EnemyState::BeAttack] = "Injured";
    switch (_AttackType) {
        case AttackType::Empty:
        case AttackType::Punch:
            stateAnimParaDic[EnemyState::Attack] = "Punch";
            break;
        case AttackType::Knife:
            stateAnimParaDic[EnemyState::Attack] = "Knife";
            break;
        case AttackType::Gun:
            stateAnimParaDic[EnemyState::Attack] = "Shoot";
            break;
    }
    beingAttack = false;
}

// A state without an entry, such as FightIdle, yields an empty name, just as Idle does. Callers
// read an empty name as "no animator flag".
const std::string& EnemyController::StateParameter(EnemyState state) const {
    auto it = stateAnimParaDic.find(state);
    return it == stateAnimParaDic.end() ? kNoParameter : it->second;
}

void EnemyController::Update() {
    const float dt = engine::Time::deltaTime();
    timer += dt;
    Step(dt);
}

void EnemyController::Step(float dt) {
    // Comes before everything else, so a rival whose points ran out since the last frame neither
    // fights nor walks again.
    if (curEnemyState != EnemyState::Die && residualHp <= 0) Die();
    if (curEnemyState == EnemyState::Die) {
        // bodyShown doubles as the latch of the drop: DropCash clears it, so the cash falls once
        // although this branch runs every frame after the death.
        if (bodyShown && timer >= kDropDelay) DropCash();
        return;
    }
    // An engaged rival skips the patrol below, even while no member is within reach; it then
    // stands idle.
    if (beingAttack) {
        if (HomieController* member = FindMemberInRange()) {
            // Runs every frame of the fight; ChangeState ignores a repeated state, so the
            // animation flag is not set again each time.
            ChangeState(_CanAttack ? EnemyState::Attack : EnemyState::BeAttack);
            const Vector3 to = member->transform()->position() - transform()->position();
            RotateTowards(to.normalized(), dt);
            // Remembered for CalcFight, which strikes this target without searching for one
            // itself.
            targetEnemy = member->transform();
        } else {
            ChangeState(EnemyState::Idle);
        }
        return;
    }
    if (curEnemyState == EnemyState::Walking) {
        if (timer < walkTime) {
            Walk(dt);
        } else {
            timer = 0;
            idleTime = RandomUtils::Range(10.0f, 15.0f);
            ChangeState(EnemyState::Idle);
        }
    } else if (curEnemyState == EnemyState::Idle) {
        // A rival that cannot move just restarts the timer and waits the same idleTime again.
        if (timer >= idleTime) {
            timer = 0;
            if (_CanMove) {
                walkTime = patrolTime;
                ChangeState(EnemyState::Walking);
                // Turned round at the start of each leg, so the legs alternate. A LeftRight patrol
                // is set up with -x and therefore walks its first leg towards +x.
                walkDir = -walkDir;
            }
        }
    }
}

// Takes the first living member in the order the query lists them, without comparing distances.
// The sphere is centred on the rival's position.
HomieController* EnemyController::FindMemberInRange() const {
    engine::Physics::OverlapSphere(transform()->position(), _AttackRange, nearby, _HomieLayer);
    for (engine::Collider* c : nearby) {
        auto* member = c->gameObject()->GetComponent<HomieController>();
        // A fallen member lies there for a while; it takes no more blows.
        if (member != nullptr && member->ResidualHp() > 0) return member;
    }
    return nullptr;
}

void EnemyController::Walk(float dt) {
    // The step below follows the body's own forward, not walkDir, so the rival walks a curve while
    // it turns. At 720 degrees per second an about-turn takes a quarter of a second.
    RotateTowards(walkDir, dt);
    engine::Transform* t = transform();
    t->SetPosition(t->position() + t->forward() * (_MoveSpeed * dt));
}

void EnemyController::RotateTowards(const Vector3& direction, float dt) {
    engine::Transform* t = transform();
    const Vector3 up = t->up();
    const Vector3 flat = Vector3::ProjectOnPlane(direction, up);
    // Less than 0.001 long once flattened: the direction is zero or points along the up axis, and
    // gives no heading to look at.
    if (flat.sqrMagnitude() < 0.000001f) return;
    const Quaternion look = Quaternion::LookRotation(flat, up);
    const Quaternion now = t->rotation();
    // Already facing that way (an enemy fighting a member in place): the body stays untouched.
    if (std::fabs(Quaternion::Dot(now, look)) > 0.9999999f) return;
    t->SetRotation(Quaternion::RotateTowards(now, look, _RotationSpeed * dt));
}

// Die is final: no later call leaves it, which also keeps the death flash from starting twice. The
// old state's flag goes off before the new one goes on, and Idle has no flag to touch. Without an
// animator the state still changes.
void EnemyController::ChangeState(EnemyState next) {
    if (curEnemyState == EnemyState::Die || curEnemyState == next) return;
    if (next == EnemyState::Die) DieFlash::Start(this, _Renderer, _BaseMat);
    if (_AnimEnemy) {
        if (curEnemyState != idleState) {
            const std::string& param = StateParameter(curEnemyState);
            if (!param.empty()) _AnimEnemy->SetBool(param, false);
        }
        if (next != idleState) {
            const std::string& param = StateParameter(next);
            if (!param.empty()) _AnimEnemy->SetBool(param, true);
        }
    }
    curEnemyState = next;
}

void EnemyController::Die() {
    // The wait of kDropDelay is counted from here.
    timer = 0;
    ChangeState(EnemyState::Die);
    Feedback::Play(Effects::ENEMY_DOWN, Vibration::WEAK);
}

// Works out this rival's blow with the shared fight formula, whose first result is what the member
// has left. The second, the rival's own points, is ignored here.
void EnemyController::CalcFight() {
    engine::Transform* target = targetEnemy.get();
    if (target == nullptr) return;
    auto* member = target->gameObject()->GetComponent<HomieController>();
    if (member == nullptr) {
        targetEnemy = nullptr;
        return;
    }
    const auto before = static_cast<int32_t>(member->ResidualHp());
    const auto result = Data::Manager::PlayerDataManager::Instance().GetFightResult(
        -1, _EnemyId, before, static_cast<int32_t>(residualHp));
    member->SetResidualHp(static_cast<float>(result.first));
    // Reports the points really lost: a member with 30 points and a result of -5 took 30, not 35.
    member->TakeHit(before - std::max(result.first, 0));
    if (result.first <= 0) targetEnemy = nullptr;
}

// Shows a blow but takes no hit points off. The hit is announced first, so a deadly blow is
// published too, but it gets neither blink nor knock-back.
void EnemyController::TakeHit(int damage) {
    if (damage <= 0) return;
    Modules::Patterns::MessageBus::Instance().Publish(
        Messages::FighterHit{transform()->position(), damage, true});
    if (curEnemyState == EnemyState::Die || residualHp <= 0) return;
    DieFlash::Hit(this, _Renderer, _BaseMat);
    engine::Animator* animator = _AnimEnemy.get();
    if (animator == nullptr) return;
    engine::Transform* model = animator->transform();
    // With the animator on the rival's own object, the knock-back would shift the rival itself
    // instead of a model inside it.
    if (model == transform()) return;
    // The rest position is read once, before the first knock. Read again in the middle of one, it
    // would be a displaced position, and the model would drift with every blow.
    if (!modelOriginKnown) {
        modelOrigin = model->localPosition();
        modelOriginKnown = true;
    }
    // Back along its own facing: a rival faces the fight it is in.
    if (knock) knock->Kill();
    model->SetLocalPosition(modelOrigin);
    // The tween works in local positions, so the backward direction is converted into the parent's
    // space.
    const engine::Vector3 back = model->parent() != nullptr
                                     ? model->parent()->InverseTransformDirection(-transform()->forward()) * kKnockBack
                                     : engine::Vector3(0, 0, -kKnockBack);
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::DOLocalMove(model, modelOrigin + back, 0.05f))
        ->Append(engine::Tweens::DOLocalMove(model, modelOrigin, 0.12f));
    seq->SetTarget(this);
    knock = seq;
}

void EnemyController::DropCash() {
    bodyShown = false;
    const auto [amount, count] = Data::Manager::PlayerDataManager::Instance().GetDropReward(_EnemyId);
    SceneObjectManager* registry = SceneObjectManager::Instance();
    BossController* leader = nullptr;
    if (engine::GameObject* player = registry->CurPlayerGO()) leader = player->GetComponent<BossController>();
    if (leader != nullptr && leader->CollectingEffectController() != nullptr) {
        leader->CollectingEffectController()->CollectItemAtPositionAndSetParent(
            count, registry->DropMoneyParent(), transform()->position() + Vector3{0, DROPMONEY_HEIGHT, 0}, amount);
    } else {
        engine::Log::Error("EnemyController on '" + gameObject()->GetName() +
                           "': no leader with a collect controller to drop its cash");
    }
    if (leader != nullptr) leader->SetArrowTarget();
    // Hides the body but leaves the object active, so FightOdds has to tell a fallen rival by its
    // hit points.
    for (auto& renderer : _Renderer)
        if (renderer) renderer->SetEnabled(false);
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::EnemyController)
