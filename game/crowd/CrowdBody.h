#pragma once
// A crowd member's whole body as one mesh (torso, head and hair in their own vertex colours),
// so that a member is one object and one instanced draw, and members far off take a coarse form
// of a few dozen triangles. A look is one colour from each list: look k takes the k-th entry of
// every list (wrapping), so lists of different lengths give many looks; every look is one mesh
// and one draw, so `_Looks` caps how many there are.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {
class Mesh;
}

namespace Runtime {

class CrowdBody : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_TorsoColors", _TorsoColors);
        v("_SkinColors", _SkinColors);
        v("_HairColors", _HairColors);
        v("_RimColor", _RimColor);
        v("_Looks", _Looks);
    }

    std::vector<engine::Color> _TorsoColors{{0.2f, 0.45f, 0.85f, 1}};
    std::vector<engine::Color> _SkinColors{{0.96f, 0.8f, 0.66f, 1}};
    std::vector<engine::Color> _HairColors{{0.1f, 0.08f, 0.06f, 1}};
    engine::Color _RimColor{0, 0, 0, 0};
    int _Looks = 12;

    // Applies once, then goes: a crowd of thousands keeps nothing of it but the mesh it chose.
    void Awake() override {
        Apply();
        engine::Object::Destroy(this);
    }
    void Apply();

    // The body of a look: the near form, with the far form as its coarser one.
    static std::shared_ptr<engine::Mesh> BodyMesh(const engine::Color& torso, const engine::Color& skin,
                                                  const engine::Color& hair);
    // Where the far form takes over: the body's bounding sphere across fewer pixels than this.
    static constexpr float kFarPixels = 28.0f;
};

}  // namespace Runtime
