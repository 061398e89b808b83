#pragma once
// Where gameplay code finds the current level root, the player object and the parent of dropped
// cash. It only holds references; it opens and closes nothing.
#include <cstddef>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/MonoSingleton.h"

namespace Runtime {

class LevelController;

class SceneObjectManager : public Modules::Patterns::MonoSingleton<SceneObjectManager> {
public:
    template <class V>
    void Reflect(V& v) {
        v("_DropMoneyParent", _DropMoneyParent);
    }

    engine::Transform* DropMoneyParent() const { return _DropMoneyParent.get(); }

    engine::GameObject* CurPlayerGO() const { return curPlayerGO.get(); }
    void SetCurPlayerGO(engine::GameObject* go) { curPlayerGO = go; }

    // The level root component; none until the first level is opened, and none again once that
    // level object is destroyed.
    LevelController* CurLevel() const { return curLevelLife ? curLevel : nullptr; }
    // A template so that this header needs only the declaration of the level component.
    template <class L>
    void SetCurLevel(L* level) {
        static_assert(std::is_same_v<L, LevelController>);
        curLevel = level;
        curLevelLife = engine::Ref<engine::Object>(static_cast<engine::Object*>(level));
    }
    void SetCurLevel(std::nullptr_t) {
        curLevel = nullptr;
        curLevelLife = nullptr;
    }

    engine::Ref<engine::Transform> _DropMoneyParent;

private:
    engine::Ref<engine::GameObject> curPlayerGO;
    LevelController* curLevel = nullptr;
    engine::Ref<engine::Object> curLevelLife;  // liveness of curLevel, which is only declared here
};

}  // namespace Runtime
