#pragma once
// Spawns screen-space cash pieces from a template and sends them to a receiver on the canvas
// (the level-complete screen's coins flying to the total). Pieces are reused like the world
// family's: an idle piece at its list index, otherwise a new one appended.
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/economy/CollectingAnimation.h"

namespace Runtime {

class CollectingEffectController : public engine::MonoBehaviour {
public:
    using EXPANSION_MODE = CollectingAnimation::EXPANSION_MODE;

    template <class V>
    void Reflect(V& v) {
        v("_ExpansionMode", _ExpansionMode);
        v("_EmissionRate", _EmissionRate);
        v("_ItemReceiver", _ItemReceiver);
        v("_PopPosition", _PopPosition);
        v("_ItemPrefab", _ItemPrefab);
    }

    EXPANSION_MODE _ExpansionMode = EXPANSION_MODE::EXPLOSION_ONCE;
    float _EmissionRate = 0.2f;
    engine::Ref<engine::Transform> _ItemReceiver;
    engine::Ref<engine::Transform> _PopPosition;
    engine::ObjectTemplate _ItemPrefab;

    std::vector<engine::Ref<CollectingAnimation>> _itemList;  // creation order

    static CollectingEffectController* _instance;

    void CollectItem(int quantity);
    // Moves the pop anchor to the world position first.
    void CollectItemAtPosition(int quantity, const engine::Vector3& position);
    // True when no piece is running.
    bool JudgeIfAllStop() const;
    // Stops every pop and flight under way (nothing is delivered) and hides every piece.
    void ClearAll();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine PopRoutine(int quantity);
    CollectingAnimation* TakeOrCreate(std::size_t index);
};

}  // namespace Runtime
