#pragma once
// The trigger area of a building, on the leader's building layer. The leader's enter runs the
// building's action once until he leaves again: recruiting, the upgrade shop, the arsenal (after
// arming the unarmed members), selling the cash case in ten pieces, or the exit portal.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/combat/HomeUIWindow.h"

namespace Runtime {

class BossController;
class Collecting3DEffectController;
class HomeMoneyReceiver;

class EnterEventArea : public engine::MonoBehaviour {
public:
    // The case is sold in this many pieces, each carrying an equal share.
    static constexpr int kSalePieces = 10;
    static constexpr const char* EMPTY_CASE = "Your cash case is empty:\nbeat rivals for their cash";
    static constexpr const char* RIVALS_FIRST_FORMAT = "Beat every rival first:\n{0} left";

    template <class V>
    void Reflect(V& v) {
        v("_OpenWindow", _OpenWindow);
        v("_Collecting3DEffectController", _Collecting3DEffectController);
        v("_Receiver", _Receiver);
    }

    HomeUIWindow _OpenWindow = HomeUIWindow::HIRE;
    // Spawns the flying cash of a sale.
    engine::Ref<Collecting3DEffectController> _Collecting3DEffectController;
    // Receives the sold cash.
    engine::Ref<HomeMoneyReceiver> _Receiver;

    // The enter action has run and the leader has not left yet.
    bool HasInvoke() const { return hasInvoke; }

    void InvokeEnterCorrespondingEvent();
    // Every frame the leader stays inside after entering: the portal opens as soon as the level
    // is clear, so a boss who walked in first is taken without stepping out and in again.
    void InvokeStayCorrespondingEvent();
    void InvokeLeaveCorrespondingEvent();

    // Mounts weapons from the stock for the members without one: the last weapon row first.
    static void ArmUnarmedMembers(int need);

private:
    static BossController* Leader();
    void Sell();
    // Opens the level-complete window once the level has no live rival; true when it did.
    bool TryPortal();
    bool hasInvoke = false;
    bool portalOpened = false;
};

}  // namespace Runtime
