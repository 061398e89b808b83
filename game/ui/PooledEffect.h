#pragma once
// The shared body of the pooled pop-up effects (FloatingText, TouchTrace): short-lived copies of
// a template under a container, animated over their lifetime, recycled and reused, never
// destroyed. Pop-ups beyond _MaxParticles are dropped; a component whose template check fails
// warns once when created and then ignores every call.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/core/UniqueQueue.h"

namespace Runtime {

namespace detail {
// An instance in the recycle queue, known by its instance id.
template <class T>
struct Pooled {
    int id = 0;
    engine::Ref<T> instance;
    bool operator==(const Pooled& o) const { return id == o.id; }
};
template <class T>
struct PooledHash {
    size_t operator()(const Pooled<T>& p) const { return std::hash<int>()(p.id); }
};
}  // namespace detail

template <class T>
class PooledEffect : public engine::MonoBehaviour {
public:
    std::map<int, engine::Ref<T>> activePool;
    std::map<int, float> activeCounter;
    Modules::Patterns::UniqueQueue<detail::Pooled<T>, detail::PooledHash<T>> recyclePool{true};
    std::vector<int> stagingPool;
    bool passedChecks = true;

    engine::Ref<T> _Template;
    // The own transform when unset.
    engine::Ref<engine::Transform> _Container;
    float _LifeTime = 1;
    int _MaxParticles = 10;
    // Amplitude of the random offset on each axis, applied only when the axis's randomness > 0.
    float _RandomX = 0;
    float _RandomY = 0;
    float _RandomnessX = 0;
    float _RandomnessY = 0;
    engine::AnimationCurve _AlphaCurve = engine::AnimationCurve::Linear(0, 1, 1, 0.5f);
    bool _HideTemplateAtInitialization = true;

    void Awake() override { CheckAvailable(); }

    // The template must exist and sit on another object than this one.
    bool CheckAvailable() {
        passedChecks = true;
        if (!_Template) {
            engine::Log::Warning(std::string(EffectName()) + ": Template component is not allowed to be null!");
            passedChecks = false;
        } else if (_Template->gameObject() == gameObject()) {
            engine::Log::Warning(std::string(EffectName()) + ": Attaching " + TemplateKind() +
                                 " component of its own as a template is not allowed!");
            passedChecks = false;
        }
        return passedChecks;
    }

    // The oldest recycled instance, else a new copy of the template; registered as active.
    T* GetAvailableInstance() {
        T* instance = nullptr;
        while (instance == nullptr && recyclePool.Count() > 0) {
            instance = recyclePool.Dequeue().instance.get();
            if (instance) instance->gameObject()->SetActive(true);
        }
        if (instance == nullptr) {
            engine::GameObject* original = _Template->gameObject();
            if (_HideTemplateAtInitialization) original->SetActive(false);
            engine::Transform* parent = _Container ? _Container.get() : transform();
            engine::GameObject* copy = engine::Instantiate(original, parent, false);
            copy->SetActive(true);
            instance = copy->template GetComponent<T>();
        }
        const int id = instance->GetInstanceID();
        activePool[id] = instance;
        activeCounter[id] = 0;
        return instance;
    }

    int activeCount() const { return static_cast<int>(activePool.size()); }

    void Update() override {
        if (!passedChecks) return;
        const float dt = engine::Time::deltaTime();
        for (auto& [id, ref] : activePool) {
            T* instance = ref.get();
            float& counter = activeCounter[id];
            counter += dt;
            if (instance) Animate(*instance, counter, dt);
            if (counter >= _LifeTime || instance == nullptr) stagingPool.push_back(id);
        }
    }

    void LateUpdate() override {
        if (!passedChecks) return;
        for (int id : stagingPool) {
            auto it = activePool.find(id);
            if (it == activePool.end()) continue;
            if (T* instance = it->second.get()) {
                instance->gameObject()->SetActive(false);
                recyclePool.Add({id, instance});
            }
            activePool.erase(it);
            activeCounter.erase(id);
        }
        stagingPool.clear();
    }

protected:
    template <class V>
    void ReflectPool(V& v) {
        v("_Template", _Template);
        v("_Container", _Container);
        v("_LifeTime", _LifeTime);
        v("_MaxParticles", _MaxParticles);
        v("_RandomX", _RandomX);
        v("_RandomY", _RandomY);
        v("_RandomnessX", _RandomnessX);
        v("_RandomnessY", _RandomnessY);
        v("_AlphaCurve", _AlphaCurve);
        v("_HideTemplateAtInitialization", _HideTemplateAtInitialization);
    }

    // The instance to show at the origin, or null when the pop-up is ignored. `random` draws in
    // [-amplitude, amplitude].
    T* Spawn(engine::Vector3 origin, bool isLocal, const std::function<float(float)>& random) {
        if (!passedChecks || activeCount() >= _MaxParticles) return nullptr;
        T* instance = GetAvailableInstance();
        if (_RandomnessX > 0) origin.x += random(_RandomX);
        if (_RandomnessY > 0) origin.y += random(_RandomY);
        if (isLocal)
            instance->transform()->SetLocalPosition(origin);
        else
            instance->transform()->SetPosition(origin);
        return instance;
    }

    virtual const char* EffectName() const = 0;
    virtual const char* TemplateKind() const = 0;
    // One frame of an instance's life, `counter` seconds in.
    virtual void Animate(T& instance, float counter, float dt) = 0;
};

}  // namespace Runtime
