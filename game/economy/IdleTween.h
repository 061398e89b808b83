#pragma once
// The resting motion of a cash piece: a slow spin about the up axis and a bob, on a target
// transform (the piece's model, so that the piece itself stays where its flight put it). Playing
// is the component's enabled flag, so a paused one costs nothing per frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"

namespace Runtime {

class IdleTween : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Target", _Target);
        v("_Renderer", _Renderer);
        v("_SpinSpeed", _SpinSpeed);
        v("_BobHeight", _BobHeight);
        v("_BobPeriod", _BobPeriod);
    }

    engine::Ref<engine::Transform> _Target;  // none: this object
    // Moves only while this renderer is shown (none: always), so hidden pieces cost nothing.
    engine::Ref<engine::MeshRenderer> _Renderer;
    float _SpinSpeed = 90;  // degrees per second
    float _BobHeight = 0;   // local units, up and down from the rest place
    float _BobPeriod = 1;   // seconds

    void Play() { SetEnabled(true); }
    void Pause() { SetEnabled(false); }
    bool IsPlaying() const { return enabled(); }
    float SpinAngle() const { return spinAngle; }

    void Awake() override;
    void Update() override;

private:
    engine::Transform* Target() const { return _Target ? _Target.get() : transform(); }

    engine::Vector3 restPosition;
    engine::Quaternion restRotation = engine::Quaternion::identity();
    float spinAngle = 0;
    float bobTime = 0;
};

}  // namespace Runtime
