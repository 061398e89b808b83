#pragma once
// The cash case on the leader's back: one of its stage objects (empty to full) is shown by how
// full the case is against its capacity.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/numbers/BigNumber.h"

namespace Runtime {

class CashBox : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_StateObjs", _StateObjs);
    }

    // Fill stages from empty to full.
    std::vector<engine::Ref<engine::GameObject>> _StateObjs;

    // Shows the stage of the case's fill: the whole part of case / (capacity / stages), limited
    // to the stages there are.
    void JudgeState();
    // The stage shown by the last judgement; -1 before the first.
    int CurrentStage() const { return currentStage; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    int currentStage = -1;
    Modules::Patterns::BigNumber judgedAmount;
    bool subscribed = false;
};

}  // namespace Runtime
