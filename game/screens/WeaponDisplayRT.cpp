/*
 * Activates the object at the chosen position, deactivates the others, and remembers the position
 * even when it is out of range.
 */
#include "game/screens/WeaponDisplayRT.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::WeaponDisplayRT)

namespace Runtime {

void WeaponDisplayRT::UpdateDisplay(int index) {
    displayIndex = index;
    for (size_t i = 0; i < _DisplayObjects.size(); ++i)
        if (engine::GameObject* go = _DisplayObjects[i].get()) go->SetActive(static_cast<int>(i) == index);
}

}  // namespace Runtime
