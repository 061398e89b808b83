#pragma once
// The headquarters bar's cash pile. While the pile is hidden the bar's idle income accrues on
// the game timer's ticks; every CASH_INT seconds of accrual the pile shows, carrying the income
// of the seconds that actually passed, until the player walks over it (the pile is a placed
// piece: picking it up credits the coins and hides it again). Both survive a restart: the
// accrual is saved with the offline stamp (SaveAccrual, every few seconds), the pile when it
// shows and its end in the same write as the coins it credits.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/numbers/BigNumber.h"

namespace engine {
class BoxCollider;
}

namespace Runtime {

class Collecting3DAnimation;

class ExtraMoneyPopper : public engine::MonoBehaviour {
public:
    static constexpr float CASH_INT = 20.0f;

    template <class V>
    void Reflect(V& v) {
        v("_Bar", _Bar);
    }

    // The pile: a placed Collecting3DAnimation with its mesh and a box collider.
    engine::Ref<engine::GameObject> _Bar;

    // Accrues a tick of the game timer; nothing accrues while the pile waits to be picked up.
    void UpdateBarRev(float seconds);
    // Shows the pile and lets the player pick it up.
    void ResetBar();

    float BarRevUpdateTime() const { return barRevUpdateTime; }
    // Hands the accrual to the saved data; it reaches the disk with the collection's next save.
    void SaveAccrual() const;
    // The income for a span of accrual: revenue per minute x seconds / 60, the seconds taken to
    // the millisecond so that tick noise of the float clock never reaches the coins.
    static Modules::Patterns::BigNumber Income(const Modules::Patterns::BigNumber& revenuePerMinute, float seconds);

    void Awake() override;
    void Start() override;

private:
    Collecting3DAnimation* BarPiece() const;

    engine::Ref<engine::BoxCollider> barCollider;
    float barRevUpdateTime = 0;
};

}  // namespace Runtime
