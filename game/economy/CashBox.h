#pragma once
// The cash case on the leader's back: one of its stage objects (empty to full) is shown by how
// full the case is against its capacity, and the case pops (swells and settles) as cash lands.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/numbers/BigNumber.h"

namespace Runtime {

class CashBox : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_StateObjs", _StateObjs);
        v("_PopScale", _PopScale);
        v("_PopDuration", _PopDuration);
    }

    // Fill stages from empty to full.
    std::vector<engine::Ref<engine::GameObject>> _StateObjs;
    // Each landing of cash swells the case by this fraction of its size and back over
    // `_PopDuration` seconds; 0: no pop.
    float _PopScale = 0;
    float _PopDuration = 0.15f;

    // Shows the stage of the case's fill: the whole part of case / (capacity / stages), limited
    // to the stages there are.
    void JudgeState();
    // The stage shown by the last judgement; -1 before the first.
    int CurrentStage() const { return currentStage; }
    // Seconds into the pop running now; < 0 when none runs.
    float PopTime() const { return popTime; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    int currentStage = -1;
    float popTime = -1;
    engine::Vector3 restScale{1, 1, 1};
    Modules::Patterns::BigNumber judgedAmount;
    bool subscribed = false;
};

}  // namespace Runtime
