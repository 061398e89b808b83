#pragma once
// An item with a notice icon that shows or hides.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Runtime {

class NoticeableItem : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Image> _NoticeIcon;

    template <class V>
    void Reflect(V& v) {
        v("_NoticeIcon", _NoticeIcon);
    }

    // Whether the icon's object is active in the scene.
    bool IsActive() const;
    void SetIsActive(bool value);
};

}  // namespace Runtime
