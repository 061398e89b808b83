#pragma once
// The spine of a running game: created with the first scene and kept across scene loads. It sets
// the device up (frame rate, screen sleep, orientation), opens the loading window, starts the SDKs
// and the music, sizes the tween pools, runs the repeating game timer that accrues the
// headquarters bar's idle income, and stamps the offline time when the app pauses or quits and
// every few seconds while it runs. On the desktop a minimised or hidden window is a pause; focus
// changes do nothing.
#include <cstdint>

#include "engine/core/Ref.h"
#include "game/core/MonoSingleton.h"

namespace Runtime {

class Timer;

class GameManager : public Modules::Patterns::MonoSingleton<GameManager> {
public:
    static constexpr int TARGET_FRAME_RATE = 45;
    static constexpr int TWEEN_CAPACITY = 2000;
    static constexpr int SEQUENCE_CAPACITY = 2000;

    template <class V>
    void Reflect(V& v) {
        v("_Timer", _Timer);
    }
    // The repeating timer; its interval, delay and repeat count are scene-set.
    engine::Ref<Timer> _Timer;

    void OnTimerUpdate(Timer* timer);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void Update() override;

private:
    static void InitSdks();
    void StampOfflineTime();

    int64_t lastStamp = 0;  // UTC seconds of the last stamp this run
};

}  // namespace Runtime
