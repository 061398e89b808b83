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

    // Tears down every scene, runs the reset hooks, then makes every session slot of the engine
    // context fresh (the clock, the navigation graph, tweens, pointers; see EngineContext.h).
    // The runners call it when they start and end, so each test gets a fresh engine from its app.
    static void Reset();
    // Work that must run before the session's state goes (tweens run their kill callbacks);
    // game caches over engine content clear themselves here too.
    static void AddResetHook(Hook hook);

    // Sends OnApplicationPause / OnApplicationFocus / OnApplicationQuit to live behaviours.
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
    static void SendApplicationQuit();

    // Asks the loop to stop after the current frame (Application::Quit).
    static void RequestQuit();
    static bool quitRequested();
    static void ClearQuitRequest();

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
};

}  // namespace engine
