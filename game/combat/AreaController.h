#pragma once
// One area of a level: its enemies in guidance order.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Runtime {

class AreaController : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_TransEnemys", _TransEnemys);
    }

    // Each carries an EnemyController.
    std::vector<engine::Ref<engine::Transform>> _TransEnemys;

    // The first enemy whose hit points are above zero, or none.
    engine::Transform* GetFirstLiveEnemyTrans() const;
    // Enemies whose hit points are above zero.
    int LiveEnemyCount() const;
};

}  // namespace Runtime
