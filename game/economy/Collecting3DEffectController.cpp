/*
 * Hands out cash pieces in batches, with one coroutine per request. A pop aims each piece at the
 * receiver and launches it; a drop moves each piece along an arc itself and leaves it lying with
 * its collider on until PickUp launches it. Pieces are recycled by their running flag, so that
 * flag must be set for as long as a piece is in use, even at rest on the ground. A shared count of
 * unfinished batches covers the gaps between pieces, which the flags alone would miss.
 */
#include "game/economy/Collecting3DEffectController.h"

#include <algorithm>
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "game/platform/RandomUtils.h"

ENGINE_REGISTER_COMPONENT(Runtime::Collecting3DEffectController)

namespace Runtime {

using engine::Transform;
using engine::Vector3;
using Modules::Patterns::BigNumber;

Collecting3DEffectController* Collecting3DEffectController::_instance = nullptr;

namespace {

bool StepsBetweenPieces(Collecting3DEffectController::EXPANSION3D_MODE mode) {
    using Mode = Collecting3DEffectController::EXPANSION3D_MODE;
    // EXPLOSION_STEP_OUT is left out because its pieces wait after their burst, not before their
    // launch.
    return mode == Mode::EXPLOSION_STEP_IN || mode == Mode::EXPLOSION_STEP_INOUT;
}

void SetColliderEnabled(Collecting3DAnimation* piece, bool enabled) {
    if (engine::BoxCollider* collider = piece->BoxCollider()) collider->SetEnabled(enabled);
}

std::string Describe(const Vector3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

}  // namespace

void Collecting3DEffectController::Awake() { _instance = this; }

void Collecting3DEffectController::OnDestroy() {
    // A controller that woke later may have taken the slot, and its entry must survive this one's
    // end.
    if (_instance == this) _instance = nullptr;
}

Vector3 Collecting3DEffectController::PopOrigin() const {
    const Transform* anchor = _PopPosition.get();
    return anchor ? anchor->position() : Vector3{0, 0, 0};
}

void Collecting3DEffectController::CollectItemAtPosition(int quantity, const Vector3& position) {
    if (_CollectItemType == CollectItemType::PICKUP) {
        engine::Log::Warning("Collecting3DEffectController on \"" + gameObject()->GetName() +
                             "\" collects in pick-up mode: " + std::to_string(quantity) + " pieces are dropped at " +
                             Describe(position) + " with no amount");
        DropAt(quantity, position, BigNumber::Zero);
        return;
    }
    Transform* anchor = _PopPosition.get();
    if (anchor) anchor->SetPosition(position);
    // Without an anchor the pieces still start where they were asked to.
    const std::optional<Vector3> from = anchor ? std::nullopt : std::optional<Vector3>(position);
    // With an anchor the origin stays empty and each piece reads the anchor when it launches, so
    // later pieces follow an anchor that moves.
    if (quantity > 0) StartCoroutine(PopRoutine(quantity, from, std::nullopt));
}

void Collecting3DEffectController::CollectItemAtPositionAndSetParent(int quantity, Transform* parent,
                                                                     const Vector3& position, const BigNumber& amount) {
    // Set before the branch, since both routines use the anchor as the parent of their pieces. It
    // stays in force for later calls.
    _PopPosition = parent;
    if (_CollectItemType == CollectItemType::PICKUP) {
        DropAt(quantity, position, amount);
        return;
    }
    // Popped loot still carries its amount, from where it was dropped.
    if (quantity > 0) StartCoroutine(PopRoutine(quantity, position, amount));
}

void Collecting3DEffectController::DropAt(int quantity, const Vector3& position, const BigNumber& amount) {
    if (quantity > 0) StartCoroutine(DropRoutine(quantity, position, amount));
}

void Collecting3DEffectController::PickUp(Collecting3DAnimation* piece) {
    // A piece already on its way is not sent twice.
    if (piece == nullptr || piece->IsFlying()) return;
    SetColliderEnabled(piece, false);
    const Vector3 at = piece->transform()->position();
    // The piece leaves from where it lies, with no delay since it is not part of a batch, and
    // keeps the amount its drop gave it.
    piece->Initialize(_ItemReceiver.get(), _PopPosition.get(), at, Vector3{1, 1, 1}, _ExpansionMode, 0, this, at);
    piece->StartAnimation();
}

bool Collecting3DEffectController::JudgeIfAllStop() const {
    // Between two pieces of a batch the earlier ones may all have arrived, so the flags alone
    // would report a stop too early.
    if (pending->count > 0) return false;
    return std::none_of(_itemList.begin(), _itemList.end(),
                        [](const auto& piece) { return piece && piece->IsRunning(); });
}

Vector3 Collecting3DEffectController::GetRandomPoint(const Vector3& center) const {
    const int degrees = Modules::Utilities::RandomUtils::Range(0, 360);
    // Points lie on the rim of the circle, not inside it: with _DispersePara 2 each is 2 units
    // from the center, at the center's height.
    return center + engine::Quaternion::AngleAxis(static_cast<float>(degrees), Vector3::up()) *
                        (Vector3::right() * _DispersePara);
}

void Collecting3DEffectController::ClearAll() {
    StopAllCoroutines();
    // A stopped routine's guard may be destroyed only later. With two batches under way the count
    // goes from 2 to 0 here, and the old guards, holding the previous generation, then leave it at
    // 0 instead of taking it to -2.
    ++pending->generation;
    pending->count = 0;
    for (auto& ref : _itemList) {
        Collecting3DAnimation* piece = ref.get();
        if (piece == nullptr) continue;
        // Resting loot is covered as well, because StopAnimation resets a piece whether or not it
        // is flying.
        SetColliderEnabled(piece, false);
        piece->StopAnimation();
    }
}

Collecting3DAnimation* Collecting3DEffectController::TakeOrCreate(std::size_t index) {
    if (index < _itemList.size()) {
        Collecting3DAnimation* piece = _itemList[index].get();
        // Only this index is tried, not the whole list: with three pieces and the one at index 1
        // busy, a request for index 1 appends a fourth.
        if (piece != nullptr && !piece->IsRunning()) return piece;
    }
    if (!_ItemPrefab) {
        engine::Log::Error("Collecting3DEffectController on \"" + gameObject()->GetName() + "\" has no _ItemPrefab");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(_ItemPrefab, _PopPosition.get(), false);
    if (go == nullptr) return nullptr;
    auto* piece = go->GetComponent<Collecting3DAnimation>();
    if (piece == nullptr) {
        engine::Log::Error("Collecting3DEffectController on \"" + gameObject()->GetName() + "\": _ItemPrefab \"" +
                           go->GetName() + "\" has no Collecting3DAnimation");
        // The new object would otherwise stay in the scene with nothing tracking it.
        engine::Object::Destroy(go);
        return nullptr;
    }
    if (index < _itemList.size() && !_itemList[index]) {
        _itemList[index] = piece;
    } else {
        _itemList.emplace_back(piece);
    }
    return piece;
}

engine::Routine Collecting3DEffectController::PopRoutine(int quantity, std::optional<Vector3> origin,
                                                         std::optional<BigNumber> amount) {
    // Lives in the coroutine frame, so the batch stops counting on each way out, including the
    // early return below.
    const Pending busy(pending);
    for (int i = 0; i < quantity; ++i) {
        Collecting3DAnimation* piece = TakeOrCreate(static_cast<std::size_t>(i));
        if (piece == nullptr) co_return;
        // Pieces in the air are never picked up from the ground.
        SetColliderEnabled(piece, false);
        // No amount leaves the piece's own as it is, which differs from passing zero.
        if (amount) piece->SetDelta(*amount);
        const Vector3 from = origin ? *origin : PopOrigin();
        // The delay grows with the index: at a rate of 0.2 the third piece gets 0.4 seconds. Only
        // the modes that wait after the burst use it.
        piece->Initialize(_ItemReceiver.get(), _PopPosition.get(), from, Vector3{1, 1, 1}, _ExpansionMode,
                          _EmissionRate * static_cast<float>(i), this, from);
        piece->StartAnimation();
        // No wait follows the last piece, so the batch ends as soon as that piece is launched.
        if (i + 1 == quantity) break;
        if (StepsBetweenPieces(_ExpansionMode))
            co_await engine::WaitSeconds(_EmissionRate);
        else
            co_await engine::NextFrame();
    }
}

// Parameters are taken by value because the coroutine runs on after its caller has returned, when
// references could dangle.
engine::Routine Collecting3DEffectController::DropRoutine(int quantity, Vector3 origin, BigNumber amount) {
    const Pending busy(pending);
    std::vector<Vector3> landing;
    landing.reserve(static_cast<std::size_t>(quantity));
    for (int i = 0; i < quantity; ++i) landing.push_back(GetRandomPoint(origin));

    for (int i = 0; i < quantity; ++i) {
        Collecting3DAnimation* piece = TakeOrCreate(static_cast<std::size_t>(i));
        if (piece == nullptr) co_return;
        // The piece may be destroyed during a wait, so it is looked up again through this after
        // each one.
        engine::Ref<Collecting3DAnimation> held = piece;
        piece->SetDelta(amount);
        Transform* placed = piece->transform();
        // Parenting without keeping the world position can shift the piece, so the position is set
        // after it.
        placed->SetParent(_PopPosition.get(), false);
        placed->SetPosition(origin);
        piece->ShowMesh(true);
        if (IdleTween* idle = piece->IdleTween()) idle->Pause();
        SetColliderEnabled(piece, false);
        // Marks the piece as taken though it is not flying, so other batches pass it over. It is
        // also how the loop below notices ClearAll, which resets the flag.
        piece->_animationRunning = true;

        const Vector3 target = landing[static_cast<std::size_t>(i)];
        // From (0, 0, 0) to (4, 0, 0) with percent 0.5 and rise 3 this is (2, 3, 0), and the piece
        // passes 1.5 units up at the midpoint.
        const Vector3 control = origin + (target - origin) * _ParabolaHeightPercent + Vector3(0, _RisePara, 0);
        float ticker = 0;
        bool landed = false;
        while (!landed) {
            co_await engine::NextFixedStep();
            // Cleared, destroyed or already sent on: this piece's arc is over.
            piece = held.get();
            if (piece == nullptr || !piece->IsRunning() || piece->IsFlying()) break;
            ticker += engine::Time::deltaTime();
            // A duration of zero or less lands the piece on its first step.
            const float t = _ParabolaDuration > 0 ? std::min(ticker / _ParabolaDuration, 1.0f) : 1.0f;
            placed->SetPosition(Collecting3DAnimation::GetCurvePoint(origin, control, target, t));
            landed = t >= 1;
        }
        if (landed) {
            // Only a piece that completed its arc gets its collider back; one cleared or sent on
            // keeps the state it was given there.
            SetColliderEnabled(piece, true);
            if (IdleTween* idle = piece->IdleTween()) idle->Play();
        }
        // The next piece waits for this one's arc to end plus the pause, so three pieces at 1
        // second per arc and a rate of 0.2 take about 3.4 seconds.
        if (i + 1 < quantity) co_await engine::WaitSeconds(_EmissionRate);
    }
}

}  // namespace Runtime
