#pragma once
// The frame loop. One frame, in order:
//   input -> pending starts -> fixed steps (FixedUpdate, physics, fixed-step routines, triggers)
//   -> Update -> routines and Invoke calls -> animators -> tweens -> LateUpdate -> game logic
//   -> render -> audio -> end-of-frame routines -> network -> deferred destruction.
// Subsystems join through phase hooks; engine/app/FramePhases.cpp installs all of the engine's
// in one list. Game code adds its own frame-wide work to the game-logic phase.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class MonoBehaviour;
class Object;
class GameObject;

enum class FramePhase {
    Input,      // start of the frame
    Physics,    // each fixed step, after FixedUpdate
    FixedLate,  // each fixed step, after fixed-step routines (triggers)
    Animators,
    Tweens,
    GameLogic,  // after every LateUpdate: work over the whole frame's results
    Render,
    Audio,
    Network,   // after end-of-frame routines
    FrameEnd,  // after end-of-frame routines, before deferred destruction
};

class Engine {
public:
    using Hook = std::function<void()>;

    // Runs one frame with the given unscaled time step (seconds).
    static void Step(float unscaledDeltaTime);
    // Runs frames of dt until the given game-clock seconds have passed.
    static void RunFor(float seconds, float dt = 1.0f / 45.0f);

    // Adds a hook to a phase; hooks of a phase run in order of `order`, then of addition.
    static int AddHook(FramePhase phase, Hook hook, int order = 0);
    static void RemoveHook(int token);

    // Tears down every scene and clears the clock; tests call it between cases.
    static void Reset();
    // Subsystems with state outside the scenes (tweens, physics) clear it on Reset.
    static void AddResetHook(Hook hook);

    // Sends OnApplicationPause / OnApplicationFocus / OnApplicationQuit to live behaviours.
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
    static void SendApplicationQuit();

    // Asks the loop to stop after the current frame (Application::Quit).
    static void RequestQuit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuitRequest() { quitRequested_ = false; }

    // The real clock (desktop) or the virtual clock (headless); the virtual one advances by Step.
    static void UseVirtualClock(bool virtualClock);
    static bool usesVirtualClock();

    // Bookkeeping called by the object model.
    static void OnBehaviourLive(Behaviour* b);
    static void OnBehaviourDead(Behaviour* b);
    static void QueueStart(Behaviour* b);
    static void QueueDestroy(Object* obj, float delay);
    static void ListScheduled(MonoBehaviour* b);
    static void FlushDestroyed();
    static int liveBehaviourCount();

private:
    static inline bool quitRequested_ = false;
};

}  // namespace engine
