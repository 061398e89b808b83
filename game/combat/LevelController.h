#pragma once
// The root of a level: its areas in guidance order, the exit portal and the headquarters bar's
// cash popper. It decides where the leader's guidance arrow points.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/combat/HomeUIWindow.h"

namespace Runtime {

class AreaController;
class ExtraMoneyPopper;

class LevelController : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_AllArea", _AllArea);
        v("_TransPortal", _TransPortal);
        v("_HomeEMP", _HomeEMP);
    }

    std::vector<engine::Ref<AreaController>> _AllArea;
    engine::Ref<engine::Transform> _TransPortal;
    engine::Ref<ExtraMoneyPopper> _HomeEMP;

    // The first live enemy of the first area that has one; else the level is clear and the
    // portal is the target.
    engine::Transform* GetNextGuidance();
    // Rivals of every area still standing.
    int LiveEnemyCount() const;
    // Where a leader without a crew goes: the headquarters bar, where members are recruited
    // (none when the level has no bar).
    engine::Transform* GetHomeGuidance() const;
    // The event area that opens `window` in this level's headquarters, or none.
    engine::Transform* GetAreaOf(HomeUIWindow window) const;
    ExtraMoneyPopper* HomeEMP() const { return _HomeEMP.get(); }
    bool IsClear() const { return isClear; }
    void SetIsClear(bool value) { isClear = value; }

private:
    bool isClear = false;
};

}  // namespace Runtime
