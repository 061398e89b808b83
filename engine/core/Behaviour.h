#pragma once
// Components with a lifecycle. The frame loop calls the hooks in the order DESIGN.md fixes:
// Awake (on first activation), OnEnable/OnDisable, Start (once, before the first step),
// FixedUpdate, Update, LateUpdate, OnDestroy, and the application events.
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

protected:
    Behaviour() = default;
    // Routines and scheduled calls stop when the behaviour leaves the live set.
    virtual void StopScheduled() {}
    // An engine type that has no FixedUpdate, Update, LateUpdate or application events names
    // itself here from its constructor, so the frame loop does not visit its many instances
    // (every member of a crowd carries several renderers and a collider). A type derived from
    // it is visited as usual, since it may override them.
    void SkipFrameCalls(const std::type_info& type) { quietType_ = &type; }

private:
    friend class Engine;
    friend struct EngineAccess;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and not yet OnDisable
    bool startQueued_ = false;
    int liveIndex_ = -1;  // slot in the engine's live list
    const std::type_info* quietType_ = nullptr;
};

// A behaviour that can run routines and scheduled calls.
class MonoBehaviour : public Behaviour {
public:
    ~MonoBehaviour() override;

    // Runs the routine at once up to its first wait; it stops when this behaviour is destroyed
    // or its object deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Scheduled calls on scaled time; the key lets CancelInvoke/IsInvoking find them.
    void Invoke(std::function<void()> call, float delay, const std::string& key = {});
    void InvokeRepeating(std::function<void()> call, float delay, float rate, const std::string& key = {});
    void CancelInvoke();
    void CancelInvoke(const std::string& key);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& key) const;

protected:
    void StopScheduled() override;

private:
    friend class Engine;
    friend struct EngineAccess;
    struct Scheduled {
        std::function<void()> call;
        std::string key;
        double due;
        double rate;  // < 0: once
        bool cancelled = false;
    };
    std::list<std::unique_ptr<detail::RoutineTask>> routines_;
    std::list<Scheduled> invokes_;
    bool scheduledListed_ = false;
};

}  // namespace engine
