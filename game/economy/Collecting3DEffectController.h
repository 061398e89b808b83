#pragma once
// Spawns world-space cash pieces from a template and sends them to a receiver: popped pieces
// burst out and fly at once; in PICKUP mode pieces are dropped on arcs around a point and wait
// on the ground until the player picks them up. Pieces are never destroyed: an idle piece is
// reused at its list index, otherwise a new one is appended, so the list only grows.
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/economy/CollectItemType.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/numbers/BigNumber.h"

namespace Runtime {

class Collecting3DEffectController : public engine::MonoBehaviour {
public:
    using EXPANSION3D_MODE = Collecting3DAnimation::EXPANSION3D_MODE;

    template <class V>
    void Reflect(V& v) {
        v("_ExpansionMode", _ExpansionMode);
        v("_EmissionRate", _EmissionRate);
        v("_ItemReceiver", _ItemReceiver);
        v("_PopPosition", _PopPosition);
        v("_CollectItemType", _CollectItemType);
        v("_ItemPrefab", _ItemPrefab);
        v("_RisePara", _RisePara);
        v("_DispersePara", _DispersePara);
        v("_ParabolaHeightPercent", _ParabolaHeightPercent);
        v("_ParabolaDuration", _ParabolaDuration);
    }

    EXPANSION3D_MODE _ExpansionMode = EXPANSION3D_MODE::EXPLOSION_ONCE;
    float _EmissionRate = 0.2f;                    // seconds between pieces
    engine::Ref<engine::Transform> _ItemReceiver;  // carries the IItemReceiver
    engine::Ref<engine::Transform> _PopPosition;   // spawn anchor and parent of new pieces
    CollectItemType _CollectItemType = CollectItemType::IMMEDIATELY;
    engine::ObjectTemplate _ItemPrefab;
    float _RisePara = 0;               // extra height of a drop arc's control point
    float _DispersePara = 0;           // radius of the circle dropped pieces land on
    float _ParabolaHeightPercent = 0;  // control point along the drop line, as a fraction of it
    float _ParabolaDuration = 1;       // seconds of one drop arc

    std::vector<engine::Ref<Collecting3DAnimation>> _itemList;  // creation order

    static Collecting3DEffectController* _instance;

    // Moves the pop anchor there and pops the pieces. A PICKUP controller drops them there with
    // no amount instead (and warns): its anchor is the parent of the loot lying on the ground.
    void CollectItemAtPosition(int quantity, const engine::Vector3& position);
    // Makes `parent` the pop anchor; PICKUP drops the pieces at the position, each carrying the
    // amount; IMMEDIATELY pops them from the position, each carrying the amount.
    void CollectItemAtPositionAndSetParent(int quantity, engine::Transform* parent, const engine::Vector3& position,
                                           const Modules::Patterns::BigNumber& amount);
    // Drops the pieces one after another on arcs to points around the position.
    void DropAt(int quantity, const engine::Vector3& position, const Modules::Patterns::BigNumber& amount);
    // Sends a resting piece to the receiver.
    void PickUp(Collecting3DAnimation* piece);
    // True when no piece is running (loot on the ground counts as running) and no pop or drop
    // still has pieces to hand out.
    bool JudgeIfAllStop() const;
    // The center moved by _DispersePara along the right axis, turned about the up axis by a whole
    // number of degrees in [0, 359].
    engine::Vector3 GetRandomPoint(const engine::Vector3& center) const;
    // Stops every pop and drop under way and every flight (nothing is delivered), and resets
    // every piece with its collider off.
    void ClearAll();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine PopRoutine(int quantity, std::optional<engine::Vector3> origin,
                               std::optional<Modules::Patterns::BigNumber> amount);
    engine::Routine DropRoutine(int quantity, engine::Vector3 origin, Modules::Patterns::BigNumber amount);
    // The idle piece at the index, else a new one (which takes the place of a destroyed one).
    Collecting3DAnimation* TakeOrCreate(std::size_t index);
    engine::Vector3 PopOrigin() const;

    // Pops and drops under way; ClearAll starts a new generation, so the routines it stopped
    // no longer count.
    // Held in shared state, as a routine's frame may outlive the controller it ran on.
    struct PendingState {
        int count = 0;
        unsigned generation = 0;
    };
    struct Pending {
        std::shared_ptr<PendingState> state;
        unsigned generation;
        explicit Pending(const std::shared_ptr<PendingState>& s) : state(s), generation(s->generation) { ++s->count; }
        ~Pending() {
            if (state->generation == generation) --state->count;
        }
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
    };
    std::shared_ptr<PendingState> pending = std::make_shared<PendingState>();
};

}  // namespace Runtime
