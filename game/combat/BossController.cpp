// The gang leader; BossController.h states the contract. Sections, in order:
//   state            set-up, the animation state
//   after the frame  event areas, enemies in range, cash within reach, the crew lost
//   guidance         the crew's odds and the advice, the arrow, the camera's lead
//   members          ring slots round an engaged enemy, the arrow's level target, weapons
#include "game/combat/BossController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnterEventArea.h"
#include "game/combat/FightOdds.h"
#include "game/combat/HomeUIWindow.h"
#include "game/combat/HomieController.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/CameraFollow.h"
#include "game/data/Currency.h"
#include "game/data/CurrencyDataManager.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/CashBox.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/ui/UIManager.h"

using engine::Vector3;
using Modules::Patterns::BigNumber;

namespace Runtime {

namespace {

// The one test of who counts as crew, shared by the odds, ring and weapon code: null for an empty
// reference, an inactive object, a boid of another kind or a dead member, so callers need only
// check for null.
HomieController* AsStandingMember(const engine::Ref<Boid>& ref) {
    Boid* boid = ref.get();
    if (boid == nullptr || !boid->gameObject()->activeInHierarchy()) return nullptr;
    auto* homie = dynamic_cast<HomieController*>(boid);
    return homie != nullptr && !homie->IsDead() ? homie : nullptr;
}

// How a recruit can be had now: with the coins there are, with the case sold first, or not at
// all (no room in the crew, or not enough even then).
BossController::Advice RecruitMeans() {
    using Data::Manager::UpgradeDataManager;
    const UpgradeDataManager& upgrades = UpgradeDataManager::Instance();
    const auto [members, price] = upgrades.GetHQMemberInfo();
    const float capacity = upgrades.GetItemBonusValue(
        UpgradeDataManager::MEMBER_CAPACITY_ID, upgrades.GetUpgradeData(UpgradeDataManager::MEMBER_CAPACITY_ID).Level);
    // A crew exactly at capacity is full: 5 members with room for 5 gives None, whatever the
    // coins.
    if (!(capacity > static_cast<float>(members))) return BossController::Advice::None;
    const auto& currency = Data::Manager::CurrencyDataManager::Instance();
    if (currency.IsCurrencyEnough(Currency::Coins, price)) return BossController::Advice::Recruit;
    // The case counts only towards the shortfall: at a price of 100 with 40 sellable, the coins
    // need to cover 60. An empty case ends in None, since selling would change nothing.
    const BigNumber toSell = Data::Manager::PlayerDataManager::Instance().Case().Sellable();
    return toSell > BigNumber::Zero && currency.IsCurrencyEnough(Currency::Coins, price - toSell)
               ? BossController::Advice::SellThenRecruit
               : BossController::Advice::None;
}

}  // namespace

// ---- state --------------------------------------------------------------------------------------

void BossController::Awake() {
    SimpleCharacterController::Awake();
    cameraFollow = GetComponent<CameraFollow>();
    curBossState = idleState = BossState::Idle;
    stateAnimParaDic[BossState::Idle] = "";
    stateAnimParaDic[BossState::Running] = "Running";
    stateAnimParaDic[BossState::Cheering] = "Cheering";
    stateAnimParaDic[BossState::Command] = "Command";
    // Movement alone switches between Running and Idle; a start or stop also replaces Command or
    // Cheering if one of those was current.
    OnMoveStart.AddListener([this] { ChangeState(BossState::Running); });
    OnMoveStop.AddListener([this] { ChangeState(BossState::Idle); });
}

// The old state's parameter is cleared before the new one is set, so one boolean at most is on.
// Idle is skipped on both sides because it has no parameter. The state is recorded even without an
// animator, so logic reading curBossState does not depend on one.
void BossController::ChangeState(BossState next) {
    if (next == curBossState) return;
    if (_AnimBoss) {
        if (curBossState != idleState) _AnimBoss->SetBool(stateAnimParaDic[curBossState], false);
        if (next != idleState) _AnimBoss->SetBool(stateAnimParaDic[next], true);
    }
    curBossState = next;
}

BoidManager* BossController::Flock() const { return GetComponent<BoidManager>(); }

// ---- after the frame ----------------------------------------------------------------------------

void BossController::LateUpdate() {
    // Event areas come first: JudgeOdds, reached through TurnArrow, reads isMenuOpened and
    // homeArea to see whether the leader is in the bar this frame.
    CheckEventAreas();
    CheckEnemies();
    CheckCash();
    TurnArrow();
}

// Turns a per-frame overlap into enter, stay and leave events. isMenuOpened holds last frame's
// answer: false to true is an enter, true to true a stay, true to false a leave.
void BossController::CheckEventAreas() {
    const CapsuleGeometry g = GetCapsuleGeometry();
    EnterEventArea* first = nullptr;
    for (engine::Collider* c : engine::Physics::OverlapCapsule(g.p0, g.p1, g.radius, _BuildingLayer)) {
        if (auto* area = c->gameObject()->GetComponent<EnterEventArea>()) {
            first = area;
            break;
        }
        // insert reports true only the first time an id is added, so a misplaced collider is
        // logged once and not every frame.
        if (reported.insert(c->GetInstanceID()).second)
            engine::Log::Error("BossController: collider '" + c->gameObject()->GetName() +
                               "' is on the building layer but carries no EnterEventArea");
    }
    if (first != nullptr) {
        if (!isMenuOpened) {
            // homeArea is set only on an enter, so the area that was entered also gets the stay
            // and leave calls, even if another overlapping area is found first in a later frame.
            homeArea = first;
            first->InvokeEnterCorrespondingEvent();
        } else if (EnterEventArea* area = homeArea.get()) {
            area->InvokeStayCorrespondingEvent();
        }
        isMenuOpened = true;
    } else {
        // The area may have been destroyed while the leader stood in it; the leave call is then
        // dropped but the flag is still cleared.
        if (isMenuOpened && homeArea) homeArea->InvokeLeaveCorrespondingEvent();
        isMenuOpened = false;
    }
}

void BossController::CheckEnemies() {
    bool collected = false;
    engine::Physics::OverlapSphere(transform()->position(), _AttackRange, nearby, _EnemyLayer);
    for (engine::Collider* c : nearby) {
        auto* enemy = c->gameObject()->GetComponent<EnemyController>();
        if (enemy == nullptr) {
            if (reported.insert(c->GetInstanceID()).second)
                engine::Log::Error("BossController: collider '" + c->gameObject()->GetName() +
                                   "' is on the enemy layer but carries no EnemyController");
            continue;
        }
        if (enemy->ResidualHp() <= 0) continue;
        // Only an idle leader gives the command gesture; one who is running keeps the running
        // animation.
        if (curBossState == BossState::Idle) ChangeState(BossState::Command);
        enemy->SetBeingAttack(true);
        // The free members are gathered at the first live enemy, so a frame without a fight never
        // walks the flock. Later enemies continue from the same list, which keeps one member from
        // being sent to two enemies.
        if (!collected) {
            CollectFreeMembers();
            collected = true;
        }
        SurroundFree(enemy->transform());
    }
}

float BossController::PickUpRadius() const { return std::max(GetCapsuleGeometry().radius, _PickUpReach); }

void BossController::CheckCash() {
    Collecting3DEffectController* collector = _CollectingEffectController.get();
    const CapsuleGeometry g = GetCapsuleGeometry();
    // This refills the buffer CheckEnemies uses, so neither check may be called from inside the
    // other's loop.
    engine::Physics::OverlapCapsule(g.p0, g.p1, PickUpRadius(), nearby, _DropMoneyLayer);
    for (engine::Collider* c : nearby) {
        auto* piece = c->gameObject()->GetComponent<Collecting3DAnimation>();
        if (piece == nullptr) {
            if (reported.insert(c->GetInstanceID()).second)
                engine::Log::Error("BossController: collider '" + c->gameObject()->GetName() +
                                   "' is on the cash layer but carries no Collecting3DAnimation");
            continue;
        }
        if (collector != nullptr) collector->PickUp(piece);
    }
}

// A missing flock is not a lost crew, but a flock with no boids in it is.
bool BossController::CrewLost() const {
    BoidManager* flock = Flock();
    if (flock == nullptr) return false;
    for (const auto& ref : flock->AllBoids())
        if (AsStandingMember(ref) != nullptr) return false;
    return true;
}

// ---- guidance -----------------------------------------------------------------------------------

void BossController::JudgeOdds() {
    // Being in the bar counts at once; the odds themselves a few times a second.
    if (EnterEventArea* area = homeArea.get(); isMenuOpened && area && area->_OpenWindow == HomeUIWindow::HIRE)
        visitedBar = true;
    const float now = engine::Time::time();
    if (now < nextOdds) {
        // Between judgements outmatched keeps its last value, but a visit to the bar withdraws the
        // advice at once instead of after the rest of the interval.
        if (visitedBar) advice = Advice::None;
        return;
    }
    nextOdds = now + kOddsInterval;
    AreaController* next = FightOdds::NextFight(SceneObjectManager::Instance()->CurLevel());
    const bool was = outmatched;
    // With no group left to fight the crew is not outmatched; the null test also keeps RivalKind
    // and Rivals from being given no area.
    outmatched = next != nullptr &&
                 FightOdds::Outmatched(FightOdds::Crew(Flock(), FightOdds::RivalKind(next)), FightOdds::Rivals(next));
    // Judged weak anew (or against another group): the bar is worth a visit again.
    if (next != judgedFight.get() || (outmatched && !was)) visitedBar = false;
    // Stored only after the comparison above, which needs the previous group; the advice below in
    // turn needs visitedBar already reset.
    judgedFight = next;
    advice = outmatched && !visitedBar ? RecruitMeans() : Advice::None;
}

void BossController::TurnArrow() {
    JudgeOdds();
    LevelController* level = SceneObjectManager::Instance()->CurLevel();
    // The headquarters' areas are looked up once per level.
    if (level != homeLevel.get()) {
        homeLevel = level;
        homeTarget = level != nullptr ? level->GetHomeGuidance() : nullptr;
        saleTarget = level != nullptr ? level->GetAreaOf(HomeUIWindow::SALE) : nullptr;
    }
    engine::Transform* home = nullptr;
    // A lost crew takes precedence over the advice: the arrow points to the bar even when selling
    // first would be advised.
    if (CrewLost() || advice == Advice::Recruit)
        home = homeTarget.get();
    else if (advice == Advice::SellThenRecruit)
        home = saleTarget.get();
    // Without a home or sale target in this level the arrow falls back to the level's own target.
    arrowTarget = home != nullptr ? home : levelTarget.get();
    // The camera leads towards where the arrow points.
    if (CameraFollow* follow = cameraFollow.get()) follow->SetLeadTarget(arrowTarget.get());
    engine::Transform* arrow = _TransArrow.get();
    engine::Transform* target = arrowTarget.get();
    if (arrow == nullptr || target == nullptr) return;
    // A flat arrow at the leader's feet turns about the vertical only.
    Vector3 at = target->position();
    at.y = arrow->position().y;
    // Closer than about a millionth of a unit on the flat there is no direction to look in, so the
    // arrow keeps its last heading.
    if ((at - arrow->position()).sqrMagnitude() < 1e-12f) return;
    arrow->LookAt(at, Vector3::up());
}

// ---- members ------------------------------------------------------------------------------------

void BossController::CollectFreeMembers() {
    // The list holds plain pointers and is valid only for the check that fills it; the cursor has
    // to restart with it.
    freeMembers.clear();
    nextFree = 0;
    BoidManager* flock = Flock();
    if (flock == nullptr) return;
    for (const auto& ref : flock->AllBoids()) {
        HomieController* member = AsStandingMember(ref);
        // Fallen members and those just returned to the pool take no slot.
        if (member != nullptr && !member->HasTarget()) freeMembers.push_back(member);
    }
}

// For a single enemy outside the regular check: the list is gathered anew because the last one may
// be used up or out of date.
void BossController::SurroundTarget(engine::Transform* enemy) {
    CollectFreeMembers();
    SurroundFree(enemy);
}

int BossController::MembersOn(const engine::Transform* enemy) const {
    BoidManager* flock = Flock();
    if (flock == nullptr) return 0;
    int n = 0;
    for (const auto& ref : flock->AllBoids())
        if (HomieController* member = AsStandingMember(ref); member && member->TargetEnemy() == enemy) ++n;
    return n;
}

void BossController::SurroundFree(engine::Transform* enemy) {
    // A ring without slots must stop here, since _SurroundMax is the divisor below.
    if (enemy == nullptr || _SurroundMax <= 0 || nextFree >= freeMembers.size()) return;
    const Vector3 center = enemy->position();
    // Members sent in an earlier check hold the first slots: later ones take the next slots
    // round the ring instead of piling onto the first.
    const int taken = MembersOn(enemy);
    // Sends up to one full ring per call. With 6 slots and 2 members already on the enemy the
    // slots run 2, 3, 4, 5, 0, 1. The count is taken before the loop, because the members sent
    // here would otherwise raise it and skip slots.
    for (int i = 0; i < _SurroundMax && nextFree < freeMembers.size(); ++i) {
        HomieController* member = freeMembers[nextFree++];
        const int slot = (taken + i) % _SurroundMax;
        // Slots are spread evenly: with 6 of them, slot 1 lies at 60 degrees and slot 3 at 180.
        const float angle =
            static_cast<float>(slot) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(_SurroundMax);
        // The slot keeps the member's own height, so the ring is flat even if the enemy's pivot is
        // higher or lower.
        const Vector3 at{center.x + _HomieAttackRange * std::cos(angle), member->transform()->position().y,
                         center.z + _HomieAttackRange * std::sin(angle)};
        member->MoveTo(at);
        member->SetTarget(enemy);
    }
}

void BossController::SetArrowTarget() {
    LevelController* level = SceneObjectManager::Instance()->CurLevel();
    // Both are set so that ArrowTarget() answers correctly at once; the next TurnArrow may still
    // replace arrowTarget with a target at home, while levelTarget stays.
    levelTarget = arrowTarget = level != nullptr ? level->GetNextGuidance() : nullptr;
}

bool BossController::InputHeld() const { return UIManager::PlayAreaCovered(); }

void BossController::EquipHomieWeapons() {
    const auto mounted = Data::DBCollection::HomieArmsDataCollection::Instance().GetAll();
    if (mounted.empty()) return;
    BoidManager* flock = Flock();
    if (flock == nullptr) return;
    const auto& members = flock->AllBoids();
    size_t i = 0;
    // A weapon goes to a standing member only: one handed to a fallen member would be lost
    // with it, and one handed to a member just returned to the pool would be dropped on its
    // next hand-out.
    auto skip = [&] {
        while (i < members.size() && AsStandingMember(members[i]) == nullptr) ++i;
    };
    skip();
    // From here on the index rests on a standing member or at the end. With counts 2 and 1 and a
    // crew of A, fallen B, C and D, the first weapon goes to A and C, the second to D.
    for (const auto& entry : mounted) {
        for (int n = 0; n < entry.Count; ++n) {
            // More weapons than standing members: the rest are not handed out in this call.
            if (i >= members.size()) return;
            AsStandingMember(members[i])->SetAttackType(entry.ItemId);
            ++i;
            skip();
        }
    }
}

// Fallen and inactive members are left out, so the count is of those EquipHomieWeapons could still
// arm.
int BossController::GetNoWeaponCount() const {
    BoidManager* flock = Flock();
    if (flock == nullptr) return 0;
    int count = 0;
    for (const auto& ref : flock->AllBoids())
        if (HomieController* member = AsStandingMember(ref); member && member->CurAttackType() == AttackType::Empty)
            ++count;
    return count;
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::BossController)
