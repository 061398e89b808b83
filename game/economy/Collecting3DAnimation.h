#pragma once
// One world-space cash piece. It bursts upwards and flies straight into its receiver
// (UPANDMOVETO), or flies along an arc (PARABOLA); dropped loot rests on the ground, visible and
// with its collider on, until the player picks it up. Motion is stepped once per physics step.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/economy/IItemReceiver.h"
#include "game/economy/IdleTween.h"
#include "game/numbers/BigNumber.h"

namespace engine {
class BoxCollider;
class MeshRenderer;
}  // namespace engine

namespace Runtime {

class Collecting3DEffectController;

class Collecting3DAnimation : public engine::MonoBehaviour {
public:
    enum class EXPANSION3D_MODE {
        EXPLOSION_STEP_IN = 0,
        EXPLOSION_ONCE = 1,
        EXPLOSION_STEP_OUT = 2,
        EXPLOSION_STEP_INOUT = 3
    };
    enum class AnimationType { UPANDMOVETO = 0, PARABOLA = 1 };

    template <class V>
    void Reflect(V& v) {
        v("_AnimatinType", _AnimatinType);
        v("IsInstance", IsInstance);
        v("_ParabolaDuration", _ParabolaDuration);
        v("_ParabolaHeightPercent", _ParabolaHeightPercent);
        v("_MoveUpFactor", _MoveUpFactor);
        v("_MoveHorizontalFactor", _MoveHorizontalFactor);
        v("_ScaleDiminutionFactor", _ScaleDiminutionFactor);
        v("_ExpansionDuration", _ExpansionDuration);
        v("_PopScale", _PopScale);
        v("_AnimationSpeed", _AnimationSpeed);
        v("_Mesh", _Mesh);
        v("_IdleTween", _IdleTween);
    }

    AnimationType _AnimatinType = AnimationType::UPANDMOVETO;
    // The amount this piece carries.
    Modules::Patterns::BigNumber delta;
    // A piece placed in the scene (the bar's pile) rather than spawned: it keeps its parent and
    // returns to its placed position after crediting its amount straight to the coins.
    bool IsInstance = false;
    // For a placed piece: run in the same save batch as the coin credit (the owner's own record).
    std::function<void()> onCredited;
    float _ParabolaDuration = 1;
    float _ParabolaHeightPercent = 0.5f;
    engine::Vector3 ParabolaStartPos;
    float _MoveUpFactor = 8;  // burst displacement per physics step; lift of the arc's control point
    float _MoveHorizontalFactor = 3;
    float _ScaleDiminutionFactor = 2;
    float _ExpansionDuration = 1;
    // The burst swells the piece by this fraction of its size at the top of its rise and back
    // (a pop as it leaves the ground); 0 keeps its size.
    float _PopScale = 0;
    float _AnimationSpeed = 2;
    // Shown while the piece is visible, with every renderer below it (the parts of one model).
    engine::Ref<engine::MeshRenderer> _Mesh;
    bool _animationRunning = false;
    engine::Ref<::Runtime::IdleTween> _IdleTween;

    ::Runtime::IdleTween* IdleTween() const { return _IdleTween.get(); }

    // The destination becomes the receiver (its IItemReceiver may be absent); a spawned piece
    // moves under `parent` keeping its world position; the piece is put at `position`, which is
    // also where an arc starts; its scale returns to the created one (`scale` is not used).
    void Initialize(engine::Transform* destination, engine::Transform* parent, const engine::Vector3& position,
                    const engine::Vector3& scale, EXPANSION3D_MODE mode, float emissionDelay,
                    Collecting3DEffectController* controller, const engine::Vector3& worldPosition);
    void SetDelta(const Modules::Patterns::BigNumber& amount) { delta = amount; }
    // Marks the piece running, shows it and starts its flight (a flight already under way stops).
    void StartAnimation();
    // Quadratic Bezier point, t limited to [0, 1].
    static engine::Vector3 GetCurvePoint(const engine::Vector3& p0, const engine::Vector3& p1,
                                         const engine::Vector3& p2, float t);
    // Idle again: hidden, not running, idle tween playing; a placed piece returns to its place.
    void ResetThis();
    // Stops a flight under way without delivering, then resets.
    void StopAnimation();

    bool IsRunning() const { return _animationRunning; }
    bool IsFlying() const { return flying; }
    void ShowMesh(bool shown);
    bool MeshShown() const;
    engine::BoxCollider* BoxCollider() const;
    engine::Transform* ItemReceiverTransform() const { return _itemReceiverTransform.get(); }
    EXPANSION3D_MODE ExpansionMode() const { return _expansionMode; }
    float EmissionDelay() const { return _emissionDelay; }
    const engine::Vector3& OriginScale() const { return originScale; }

    void Awake() override;

private:
    engine::Routine UpAndMoveTo(unsigned id);
    engine::Routine Parabola(unsigned id);
    void EndFlight(unsigned id);
    void Deliver(bool withAmount);
    engine::Vector3 ReceiverPosition();
    void CacheRenderers();

    engine::Ref<Collecting3DEffectController> _collectin3DEffectController;
    engine::Ref<engine::Transform> _itemReceiverTransform;
    IItemReceiver* _itemReceiver = nullptr;
    engine::Ref<engine::Object> receiverLife;  // liveness of _itemReceiver
    EXPANSION3D_MODE _expansionMode = EXPANSION3D_MODE::EXPLOSION_ONCE;
    float _emissionDelay = 0;
    engine::Vector3 curWorldPos;
    engine::Vector3 lastReceiverPos;

    engine::Vector3 originScale{1, 1, 1};
    engine::Vector3 originPos;
    engine::Quaternion originRot = engine::Quaternion::identity();

    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    bool renderersCached = false;
    mutable engine::Ref<engine::BoxCollider> boxCollider;
    engine::RoutineHandle flight;  // meaningful only while `flying`
    bool flying = false;
    unsigned flightId = 0;  // the flight a running routine belongs to
};

}  // namespace Runtime
