// A gang member in a fight: its looks and weapon, its states and animator parameters, and the
// blows it trades with its target. Sections, in order:
//   looks          hand-out, rim, colours and the weapon held
//   states         the state machine and its animator parameters, dying
//   fighting       the after-update step, the target and the blows
#include "game/combat/HomieController.h"

#include <algorithm>
#include <array>

#include "engine/assets/Reflection.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/combat/DieFlash.h"
#include "game/combat/EnemyController.h"
#include "game/core/Extensions.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/SimpleCharacterController.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/platform/RandomUtils.h"
#include "game/ui/Feedback.h"
#include "game/ui/Vibration.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"

using engine::Vector3;

namespace Runtime {

namespace {

// StateParameter returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNoParameter;
// Every parameter a member's animator may have been given in an earlier life.
const std::array<const char*, 6> kAllParameters = {"Running", "Cheering", "Die", "Punch", "Knife", "Shoot"};

// An unarmed member fights with the punch clip, so Empty and Punch share a parameter.
const char* AttackParameter(AttackType type) {
    switch (type) {
        case AttackType::Empty:
        case AttackType::Punch:
            return "Punch";
        case AttackType::Knife:
            return "Knife";
        case AttackType::Gun:
            return "Shoot";
    }
    return "";
}

// One prepared material per colour text; a repeated text is a content error.
void PrepareColors(const std::vector<std::string>& texts, const std::shared_ptr<engine::Material>& baseMat,
                   std::map<std::string, std::shared_ptr<engine::Material>>& out, const std::string& list,
                   const std::string& owner) {
    out.clear();
    for (const std::string& text : texts) {
        if (out.count(text))
            throw engine::ArgumentException("HomieController on '" + owner + "': " + list + " lists \"" + text +
                                            "\" twice (an item with the same key has already been added)");
        // Each colour starts as a copy of the base material, because SetRandomColor later copies
        // the prepared material's properties onto the body, not just its colour.
        auto material =
            baseMat ? std::make_shared<engine::Material>(baseMat->shader()) : std::make_shared<engine::Material>();
        if (baseMat) material->CopyPropertiesFromMaterial(*baseMat);
        material->name = list + " " + text;
        material->SetColor("_AlbedoColor", Modules::Patterns::Extensions::ToColor(text));
        out.emplace(text, std::move(material));
    }
}

}  // namespace

// ---- looks ----------------------------------------------------------------------------------

void HomieController::Awake() {
    PrepareColors(_SkinColorList, _BaseMat, skinColorMatDic, "_SkinColorList", gameObject()->GetName());
    PrepareColors(_HairColorList, _BaseMat, hairColorMatDic, "_HairColorList", gameObject()->GetName());
    // Idle has no boolean of its own: the empty name tells ChangeState that there is nothing to
    // set.
    stateAnimParaDic[HomieState::Idle] = "";
    stateAnimParaDic[HomieState::Running] = "Running";
    stateAnimParaDic[HomieState::Cheering] = "Cheering";
    stateAnimParaDic[HomieState::Die] = "Die";
    stateAnimParaDic[HomieState::Attack] = AttackParameter(attackType);
    // Both listeners go through ChangeState, so a late movement event cannot raise a fallen
    // member.
    OnMoveStart.AddListener([this] { ChangeState(HomieState::Running); });
    OnMoveStop.AddListener([this] { ChangeState(HomieState::Idle); });
}

const std::string& HomieController::StateParameter(HomieState state) const {
    auto it = stateAnimParaDic.find(state);
    return it == stateAnimParaDic.end() ? kNoParameter : it->second;
}

void HomieController::OnObjectReset() {
    Boid::OnObjectReset();
    // A member back from the pool starts a new life: no flash, no pose of the last one.
    engine::Tweens::Kill(this);
    if (_AnimHomie)
        for (const char* name : kAllParameters) _AnimHomie->SetBool(name, false);
    // Comes before the colours: the first call records the resting rim alphas, and SetRandomColor
    // then copies properties over the hair and skin materials.
    RestoreRim();
    SetRandomColor();
    // Read afresh on each reset, so a change in the gangster hit points since the last life
    // counts.
    _Hp = static_cast<float>(Data::Manager::UpgradeDataManager::Instance().GetGangsterHP());
    MoveWithCursor();
    timer = 0;
    // Written directly, because ChangeState refuses to leave Die. The animator's booleans were
    // already cleared above.
    curHomieState = idleState = HomieState::Idle;
    attackType = AttackType::Empty;
    // The weapon of an earlier life is not carried into this one: its unit was unmounted when
    // that life ended, and the leader hands weapons out afresh.
    weaponId = -1;
    residualHp = _Hp;
    targetEnemy = nullptr;
    // Also hides the last weapon's model and puts Punch back as the attack parameter.
    SetAttackType(AttackType::Empty);
}

// The first call records the rim alpha of each material in renderer order, and later calls write
// it back to the same positions. With two renderers of 2 and 1 materials, k runs 0, 1 and then 2.
// So the first call must come before any flash, and _Renderer must keep its order.
void HomieController::RestoreRim() {
    if (!_BaseMat) return;  // no flash ever touches the rim
    const bool first = restRimAlpha.empty();
    size_t k = 0;
    for (const auto& ref : _Renderer) {
        engine::MeshRenderer* renderer = ref.get();
        if (renderer == nullptr) continue;
        for (const auto& material : renderer->materials()) {
            if (!material) continue;
            engine::Color rim = material->GetColor("_RimColor");
            if (first) {
                restRimAlpha.push_back(rim.a);
            } else if (k < restRimAlpha.size()) {
                rim.a = restRimAlpha[k];
                material->SetColor("_RimColor", rim);
            }
            ++k;
        }
    }
}

// Treats the materials of all renderers as one numbered list. With renderers of 2, 1 and 3
// materials, index 4 becomes 2, then 1, and picks the second material of the third renderer.
// Missing renderers take up no numbers; a negative or too large index gives null.
std::shared_ptr<engine::Material> HomieController::MaterialAt(int index) {
    if (index < 0) return nullptr;
    size_t slot = static_cast<size_t>(index);
    for (const auto& ref : _Renderer) {
        engine::MeshRenderer* renderer = ref.get();
        if (renderer == nullptr) continue;
        const size_t n = renderer->sharedMaterials().size();
        if (slot < n) return renderer->materials()[slot];
        slot -= n;
    }
    return nullptr;
}

void HomieController::SetRandomColor() {
    auto apply = [this](const std::vector<std::string>& texts,
                        const std::map<std::string, std::shared_ptr<engine::Material>>& dic, int slot) {
        if (texts.empty()) return;
        // The pick is used as an index, so this relies on Range leaving out its upper end.
        const int pick = Modules::Utilities::RandomUtils::Range(0, static_cast<int>(texts.size()));
        auto it = dic.find(texts[static_cast<size_t>(pick)]);
        if (it == dic.end()) return;
        // Copying the properties keeps the renderer's own material in place and leaves the
        // prepared one unchanged for the next pick.
        if (auto material = MaterialAt(slot)) material->CopyPropertiesFromMaterial(*it->second);
    };
    apply(_HairColorList, hairColorMatDic, _HairMatIndex);
    apply(_SkinColorList, skinColorMatDic, _SkinMatIndex);
}

// Hides the models of every weapon group, then shows the one that fits the type; Empty shows none.
// weaponId is not touched, so a caller with an item id uses the other overload.
void HomieController::SetAttackType(AttackType type) {
    attackType = type;
    for (auto& group : _Weapons)
        for (auto& obj : group._Objs)
            if (obj) obj->SetActive(false);
    int shown = -1;
    switch (type) {
        case AttackType::Punch:
            shown = 0;
            break;
        case AttackType::Knife:
            shown = 1;
            break;
        case AttackType::Gun:
            shown = 2;
            break;
        case AttackType::Empty:
            break;
    }
    if (shown >= 0 && shown < static_cast<int>(_Weapons.size()))
        for (auto& obj : _Weapons[static_cast<size_t>(shown)]._Objs)
            if (obj) obj->SetActive(true);
    const std::string next = AttackParameter(type);
    // Held by reference and overwritten last, since the swap below needs the old name to clear and
    // the new one to set.
    std::string& entry = stateAnimParaDic[HomieState::Attack];
    // A member armed while it attacks swaps clips at once; otherwise the old clip's parameter
    // would stay set for good.
    if (curHomieState == HomieState::Attack && entry != next && _AnimHomie) {
        if (!entry.empty()) _AnimHomie->SetBool(entry, false);
        if (!next.empty()) _AnimHomie->SetBool(next, true);
    }
    entry = next;
}

// Item 10002 gives the attack type with value 2. An id outside 10001 to 10003 counts as Empty for
// clip and models, while weaponId still keeps it for the fight calculation and the unmounting.
void HomieController::SetAttackType(int itemId) {
    if (itemId == 10001 || itemId == 10002 || itemId == 10003)
        attackType = static_cast<AttackType>(itemId - 10000);
    else
        attackType = AttackType::Empty;
    weaponId = itemId;
    SetAttackType(attackType);
}

// ---- states ---------------------------------------------------------------------------------

void HomieController::ChangeState(HomieState next) {
    // Die is final here, which also means the flash below starts once per life.
    if (curHomieState == HomieState::Die) return;
    // The animator picks its clip as soon as a parameter changes, so re-entering the current
    // state (Attack is asked for every frame in range) must not restart the clip.
    if (next == curHomieState) return;
    if (next == HomieState::Die) DieFlash::Start(this, _Renderer, _BaseMat);
    if (_AnimHomie) {
        // Going from Running to Attack with a knife sets Running to false and then Knife to true;
        // going to the idle state only clears.
        if (curHomieState != idleState) {
            const std::string& param = StateParameter(curHomieState);
            if (!param.empty()) _AnimHomie->SetBool(param, false);
        }
        if (next != idleState) {
            const std::string& param = StateParameter(next);
            if (!param.empty()) _AnimHomie->SetBool(param, true);
        }
    }
    curHomieState = next;
}

void HomieController::Die() {
    timer = 0;
    ChangeState(HomieState::Die);
    Feedback::Play(Effects::MEMBER_DOWN, Vibration::WEAK);
    // A fallen member stays where it fell: no walking on along its path, no new orders.
    boidState = BoidState::MovingWithCustom;
    Velocity() = NextVelocity() = Vector3::zero();
    isMoving = false;
}

// ---- fighting -------------------------------------------------------------------------------

void HomieController::LateUpdate() {
    Boid::LateUpdate();
    if (curHomieState != HomieState::Die) {
        // Hit points are tested before the target, so a member brought to zero falls instead of
        // starting another attack.
        if (residualHp <= 0)
            Die();
        else if (HasTarget())
            CheckTarget();
    }
    // An inactive object stops the count, which also keeps the removal below from repeating after
    // SetActive(false).
    if (curHomieState != HomieState::Die || !gameObject()->activeInHierarchy()) return;
    timer += engine::Time::deltaTime();
    if (timer < kRemoveDelay) return;

    // A value of -1 means no weapon is held. The id is cleared only after UnmountArms has used it,
    // so the unit is given back once.
    if (weaponId != -1) {
        Data::Manager::ArmsDataManager::Instance().UnmountArms(weaponId, 1);
        SetAttackType(AttackType::Empty);
        weaponId = -1;
    }
    BoidManager* flock = nullptr;
    if (engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO())
        flock = player->GetComponent<BoidManager>();
    // The cursor's object is the second place to look when the player object yields no flock.
    if (flock == nullptr && cursor) flock = cursor->GetComponent<BoidManager>();
    if (flock != nullptr)
        flock->RemoveBoid(gameObject()->GetInstanceID());
    else
        gameObject()->SetActive(false);  // no flock to return to: at least leave the street
    // The headcount drops by one whether or not a flock was found.
    Data::Manager::UpgradeDataManager::Instance().RemoveHQMembers(1);
}

// Runs in each frame in which a living member has a target. An enemy out of reach but still
// standing stays the target, and the member's state is left as it was. Within reach this starts
// the attack and faces the enemy, but takes no hit points.
void HomieController::CheckTarget() {
    engine::Transform* target = targetEnemy.get();
    if (target == nullptr) return;
    const Vector3 at = target->position();
    if (Vector3::Distance(at, transform()->position()) > _AttackRange + kRangeSlack) {
        // Out of reach, a member whose enemy went down to another's blow gets no blow of its
        // own that would release it: it lets go now and rejoins the flock.
        EnemyController* enemy = TargetController();
        if (enemy == nullptr || enemy->ResidualHp() <= 0) {
            targetEnemy = nullptr;
            ChangeState(HomieState::Idle);
            MoveWithCursor();
        }
        return;
    }
    ChangeState(HomieState::Attack);
    RotateTowardsImmediately(at);
}

// Saves a component lookup on each call: the lookup is repeated only when the target has changed
// or no controller is cached for it. Null means there is no target or it has no EnemyController.
EnemyController* HomieController::TargetController() {
    engine::Transform* target = targetEnemy.get();
    if (target != cachedTarget || (target != nullptr && !cachedController)) {
        cachedTarget = target;
        cachedController = target != nullptr ? target->gameObject()->GetComponent<EnemyController>() : nullptr;
    }
    return target != nullptr ? cachedController.get() : nullptr;
}

void HomieController::TakeHit(int damage) {
    if (damage <= 0) return;
    Modules::Patterns::MessageBus::Instance().Publish(Messages::FighterHit{transform()->position(), damage, false});
    if (residualHp > 0) DieFlash::Hit(this, _Renderer, _BaseMat);
}

void HomieController::CalcFight() {
    EnemyController* enemy = TargetController();
    if (enemy == nullptr) {
        targetEnemy = nullptr;
        ChangeState(HomieState::Idle);
        return;
    }
    const auto before = static_cast<int32_t>(enemy->ResidualHp());
    const auto result = Data::Manager::PlayerDataManager::Instance().GetFightResult(
        weaponId, enemy->EnemyID(), static_cast<int32_t>(residualHp), before);
    enemy->SetResidualHp(static_cast<float>(result.second));
    enemy->TakeHit(before - std::max(result.second, 0));
    if (result.second <= 0) {
        targetEnemy = nullptr;
        ChangeState(HomieState::Idle);
        MoveWithCursor();
    }
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::HomieController)
