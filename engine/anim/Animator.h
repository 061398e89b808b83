#pragma once
// Animation state from boolean parameters. A controller asset (JSON under Resources, e.g.
// "Anim/Homie") maps parameters to clips; the first parameter that is true, in the controller's
// order, picks the playing clip, else the default clip plays. Clips carry events
// ({"time": 0.4, "function": "InvokeParticle", "int": 0}) that are sent to every component of the
// animator's object that registered that function.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Behaviour.h"

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string function;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimationEvent> events;
};

class AnimatorController {
public:
    // Reads {"default": "Idle", "clips": {"Idle": {"length":1,"loop":true,"events":[...]}},
    //        "parameters": [{"name": "Running", "clip": "Run"}, ...]}; errors name file and path.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& file);
    const AnimationClip* Clip(const std::string& name) const;
    const std::string& defaultClip() const { return defaultClip_; }
    const std::vector<std::pair<std::string, std::string>>& parameters() const { return parameters_; }

private:
    std::map<std::string, AnimationClip> clips_;
    std::vector<std::pair<std::string, std::string>> parameters_;  // parameter -> clip, in order
    std::string defaultClip_;
};

// Functions callable by animation events, registered per component type:
//   AnimationEvents::Register<HitParticleController>("InvokeParticle", &HitParticleController::InvokeParticle);
class AnimationEvents {
public:
    using Handler = std::function<void(Component*, const AnimationEvent&)>;
    template <class T>
    static void Register(const std::string& function, void (T::*method)()) {
        Add(typeid(T), function, [method](Component* c, const AnimationEvent&) { (static_cast<T*>(c)->*method)(); });
    }
    template <class T>
    static void Register(const std::string& function, void (T::*method)(int)) {
        Add(typeid(T), function, [method](Component* c, const AnimationEvent& e) { (static_cast<T*>(c)->*method)(e.intParameter); });
    }
    template <class T>
    static void Register(const std::string& function, void (T::*method)(float)) {
        Add(typeid(T), function,
            [method](Component* c, const AnimationEvent& e) { (static_cast<T*>(c)->*method)(e.floatParameter); });
    }
    template <class T>
    static void Register(const std::string& function, void (T::*method)(const std::string&)) {
        Add(typeid(T), function,
            [method](Component* c, const AnimationEvent& e) { (static_cast<T*>(c)->*method)(e.stringParameter); });
    }
    // Sends the event to every component of the object that registered its function; returns how
    // many received it.
    static int Send(GameObject* go, const AnimationEvent& e);

private:
    static void Add(std::type_index type, const std::string& function, Handler h);
};

class Animator : public Behaviour {
public:
    std::shared_ptr<AnimatorController> _Controller;
    float speed = 1;

    template <class V>
    void Reflect(V& v) {
        v("_Controller", _Controller);
        v("speed", speed);
    }

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // The clip playing now and the seconds into it.
    const std::string& currentClip() const { return current_; }
    float clipTime() const { return time_; }
    bool IsPlaying(const std::string& clip) const { return current_ == clip; }

    ~Animator() override;
    void OnEnable() override;
    void OnDisable() override;
    // Advances the clip and fires the events it passes.
    void Advance(float dt);
    // Advances every live animator; the frame's animator phase runs it.
    static void AdvanceAll(float dt);

private:
    void Choose();
    std::map<std::string, bool> bools_;
    std::string current_;
    float time_ = 0;
    bool fresh_ = true;
};

}  // namespace engine
