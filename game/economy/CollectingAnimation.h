#pragma once
// One screen-space cash piece (an image on a canvas): it scatters in the screen plane, then
// flies straight into its receiver, shrinking on the way, and delivers the receiver's own amount.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Graphic.h"
#include "game/economy/IItemReceiver.h"

namespace Runtime {

class CollectingEffectController;

class CollectingAnimation : public engine::MonoBehaviour {
public:
    enum class EXPANSION_MODE {
        EXPLOSION_STEP_IN = 0,
        EXPLOSION_ONCE = 1,
        EXPLOSION_STEP_OUT = 2,
        EXPLOSION_STEP_INOUT = 3
    };

    template <class V>
    void Reflect(V& v) {
        v("_MoveUpFactor", _MoveUpFactor);
        v("_MoveHorizontalFactor", _MoveHorizontalFactor);
        v("_ScaleDiminutionFactor", _ScaleDiminutionFactor);
        v("_ExpansionDuration", _ExpansionDuration);
        v("_AnimationSpeed", _AnimationSpeed);
        v("_Image", _Image);
    }

    float _MoveUpFactor = 8;
    float _MoveHorizontalFactor = 3;
    float _ScaleDiminutionFactor = 2;
    float _ExpansionDuration = 1;
    float _AnimationSpeed = 2;
    engine::Ref<engine::Image> _Image;
    bool _animationRunning = false;

    // The destination becomes the receiver; the piece moves under `parent` keeping its world
    // position, then takes the local position and scale given.
    void Initialize(engine::Transform* destination, engine::Transform* parent, const engine::Vector3& localPosition,
                    const engine::Vector3& localScale, EXPANSION_MODE mode, float emissionDelay,
                    CollectingEffectController* controller);
    // Marks the piece running, shows its image and starts its flight.
    void StartAnimation();
    // Stops a flight under way without delivering and hides the piece.
    void StopAnimation();

    bool IsRunning() const { return _animationRunning; }
    bool IsFlying() const { return flying; }
    EXPANSION_MODE ExpansionMode() const { return _expansionMode; }
    float EmissionDelay() const { return _emissionDelay; }
    engine::Transform* ItemReceiverTransform() const { return _itemReceiverTransform.get(); }

private:
    engine::Routine Fly(unsigned id);
    void ShowImage(bool shown);

    engine::Ref<CollectingEffectController> _collectinEffectController;
    engine::Ref<engine::Transform> _itemReceiverTransform;
    IItemReceiver* _itemReceiver = nullptr;
    engine::Ref<engine::Object> receiverLife;  // liveness of _itemReceiver
    EXPANSION_MODE _expansionMode = EXPANSION_MODE::EXPLOSION_ONCE;
    float _emissionDelay = 0;
    engine::Vector3 lastReceiverPos;

    engine::RoutineHandle flight;  // meaningful only while `flying`
    bool flying = false;
    unsigned flightId = 0;
};

}  // namespace Runtime
