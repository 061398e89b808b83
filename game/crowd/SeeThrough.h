#pragma once
// Fades the bodies below its object (a building, a name board) while they come between the
// camera and the leader, so that no wall, roof or sign is ever drawn over him: each part is
// drawn with a see-through copy of its materials until the leader is in the clear again.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Runtime {

class SeeThrough : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_FadedAlpha", _FadedAlpha);
        v("_Parts", _Parts);
    }

    // The parts that fade; none listed: every renderer below the object.
    std::vector<engine::Ref<engine::MeshRenderer>> _Parts;
    // The alpha the parts are drawn with while faded.
    float _FadedAlpha = 0.3f;

    bool Faded() const { return faded; }
    // Whether a part hides a point of the world from a camera at `eye`: the segment between them
    // crosses the part's mesh bounds (`lo`..`hi` in the part's own space).
    static bool Hides(const engine::Transform& part, const engine::Vector3& lo, const engine::Vector3& hi,
                      const engine::Vector3& eye, const engine::Vector3& point);
    // The same for a renderer, its bounds read from its mesh (slow: the mesh copies its vertices).
    static bool Hides(const engine::MeshRenderer& part, const engine::Vector3& eye, const engine::Vector3& point);

    void Start() override;
    void LateUpdate() override;

private:
    struct Part {
        engine::Ref<engine::MeshRenderer> renderer;
        std::vector<std::shared_ptr<engine::Material>> solid, clear;
        engine::Vector3 lo, hi;  // the mesh's bounds, read once
        bool meshed = false;
    };
    void SetFaded(bool value);
    std::vector<Part> parts;
    bool faded = false;
};

}  // namespace Runtime
