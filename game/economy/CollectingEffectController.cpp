/*
 * Launches a requested number of cash pieces from one anchor, spaced by a frame or by
 * _EmissionRate seconds. CollectItem starts the coroutine PopRoutine, which gets each piece from
 * TakeOrCreate, initializes it and starts it; from then on the piece runs by itself. _itemList
 * keeps the pieces for reuse, and JudgeIfAllStop looks at both that list and the pending count.
 */
#include "game/economy/CollectingEffectController.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(Runtime::CollectingEffectController)

namespace Runtime {

using engine::Vector3;

CollectingEffectController* CollectingEffectController::_instance = nullptr;

void CollectingEffectController::Awake() { _instance = this; }

void CollectingEffectController::OnDestroy() {
    // If a newer component has taken over in Awake, destroying the older one must not clear its
    // pointer.
    if (_instance == this) _instance = nullptr;
}

void CollectingEffectController::CollectItem(int quantity) {
    if (quantity > 0) StartCoroutine(PopRoutine(quantity));
}

void CollectingEffectController::CollectItemAtPosition(int quantity, const Vector3& position) {
    // Pieces start at local zero under the anchor, so moving it moves the start of the pop.
    // Without an anchor the position is ignored.
    if (engine::Transform* anchor = _PopPosition.get()) anchor->SetPosition(position);
    CollectItem(quantity);
}

bool CollectingEffectController::JudgeIfAllStop() const {
    // A pop under way may still have pieces to launch while those already launched have landed, so
    // the list alone is not enough.
    if (pending->count > 0) return false;
    return std::none_of(_itemList.begin(), _itemList.end(),
                        [](const auto& piece) { return piece && piece->IsRunning(); });
}

void CollectingEffectController::ClearAll() {
    // Pops are stopped first, so none can launch another piece after the loop below has hidden
    // them.
    StopAllCoroutines();
    ++pending->generation;
    pending->count = 0;
    for (auto& piece : _itemList)
        if (piece) piece->StopAnimation();
}

CollectingAnimation* CollectingEffectController::TakeOrCreate(std::size_t index) {
    if (index < _itemList.size()) {
        CollectingAnimation* piece = _itemList[index].get();
        if (piece != nullptr && !piece->IsRunning()) return piece;
    }
    if (!_ItemPrefab) {
        engine::Log::Error("CollectingEffectController on \"" + gameObject()->GetName() + "\" has no _ItemPrefab");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(_ItemPrefab, _PopPosition.get(), false);
    if (go == nullptr) return nullptr;
    auto* piece = go->GetComponent<CollectingAnimation>();
    if (piece == nullptr) {
        engine::Log::Error("CollectingEffectController on \"" + gameObject()->GetName() + "\": _ItemPrefab \"" +
                           go->GetName() + "\" has no CollectingAnimation");
        engine::Object::Destroy(go);
        return nullptr;
    }
    // Only a slot whose piece was destroyed is refilled; a busy piece keeps its slot and the new
    // one goes to the end. With three pieces flying, a pop of two appends a fourth and a fifth.
    if (index < _itemList.size() && !_itemList[index]) {
        _itemList[index] = piece;
    } else {
        _itemList.emplace_back(piece);
    }
    return piece;
}

engine::Routine CollectingEffectController::PopRoutine(int quantity) {
    const Pending busy(pending);
    const bool stepped =
        _ExpansionMode == EXPANSION_MODE::EXPLOSION_STEP_IN || _ExpansionMode == EXPANSION_MODE::EXPLOSION_STEP_INOUT;
    for (int i = 0; i < quantity; ++i) {
        CollectingAnimation* piece = TakeOrCreate(static_cast<std::size_t>(i));
        // Ends the whole pop, so a missing prefab logs one error instead of one per piece.
        if (piece == nullptr) co_return;
        // At a rate of 0.2 the piece with index 3 gets a delay of 0.6 s. It is passed in every
        // mode, but the piece waits for it only in the step-out ones.
        piece->Initialize(_ItemReceiver.get(), _PopPosition.get(), Vector3{0, 0, 0}, Vector3{1, 1, 1}, _ExpansionMode,
                          _EmissionRate * static_cast<float>(i), this);
        piece->StartAnimation();
        if (i + 1 == quantity) break;
        if (stepped)
            co_await engine::WaitSeconds(_EmissionRate);
        else
            co_await engine::NextFrame();
    }
}

}  // namespace Runtime
