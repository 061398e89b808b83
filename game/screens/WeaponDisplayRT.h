#pragma once
// The weapon rig of the level-complete screen: one 3D weapon model per weapon id (in id order)
// in front of the rig's camera, exactly one of them shown.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Runtime {

class WeaponDisplayRT : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_DisplayObjects", _DisplayObjects);
    }
    std::vector<engine::Ref<engine::GameObject>> _DisplayObjects;

    const std::vector<engine::Ref<engine::GameObject>>& DisplayObjects() const { return _DisplayObjects; }
    int DisplayIndex() const { return displayIndex; }
    void SetDisplayIndex(int index) { UpdateDisplay(index); }
    // Shows the model at the index and hides every other; an index outside shows none.
    void UpdateDisplay(int index);

private:
    int displayIndex = -1;
};

}  // namespace Runtime
