#pragma once
// Animation state from boolean parameters. A controller asset (JSON under Resources, e.g.
// "Anim/Homie") maps parameters to clips; the first parameter that is true, in the controller's
// order, picks the playing clip, else the default clip plays. Clips carry events
// ({"time": 0.4, "function": "InvokeParticle", "int": 0}) that are sent to every component of the
// animator's object that registered that function, and pose tracks (PoseTrack.h) that move the
// parts of the body under it. A change of clip blends from the pose shown to the new clip's over
// the clip's "crossFade" seconds (else the controller's, 0.12 by default); the old clip's events
// no longer fire.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/anim/PoseTrack.h"
#include "engine/assets/Reflection.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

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
    std::vector<PoseTrack> tracks;
    float crossFade = -1;  // seconds of blending into this clip; < 0: the controller's
    // For each of the controller's part paths, the index of this clip's track, or -1.
    std::vector<int> trackOfPath;
};

class AnimatorController {
public:
    // Reads {"default": "Idle", "clips": {"Idle": {"length":1,"loop":true,"events":[...]}},
    //        "parameters": [{"name": "Running", "clip": "Run"}, ...]}; errors name file and path.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& file);
    const AnimationClip* Clip(const std::string& name) const;
    const std::string& defaultClip() const { return defaultClip_; }
    const std::vector<std::pair<std::string, std::string>>& parameters() const { return parameters_; }
    // Every part path a clip of this controller moves.
    const std::vector<std::string>& partPaths() const { return partPaths_; }
    float crossFade() const { return crossFade_; }
    const std::string& file() const { return file_; }

private:
    std::map<std::string, AnimationClip> clips_;
    std::vector<std::string> partPaths_;
    float crossFade_ = 0.12f;
    std::string file_;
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
        Add(typeid(T), function,
            [method](Component* c, const AnimationEvent& e) { (static_cast<T*>(c)->*method)(e.intParameter); });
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
    // Parameters set true when the animator is created (scene content: a posed demo, a loop).
    std::vector<std::string> startParameters;

    template <class V>
    void Reflect(V& v) {
        v("_Controller", _Controller);
        v("speed", speed);
        v("startParameters", startParameters);
    }
    void Awake() override;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // The clip playing now and the seconds into it.
    const std::string& currentClip() const { return current_; }
    float clipTime() const { return time_; }
    bool IsPlaying(const std::string& clip) const { return current_ == clip; }

    ~Animator() override;
    void OnEnable() override;
    void OnDisable() override;
    // Advances the clip, fires the events it passes and poses the body.
    void Advance(float dt);
    // Advances every live animator; the frame's animator phase runs it.
    static void AdvanceAll(float dt);
    // 1 once a cross-fade is done (or when none runs).
    float blendWeight() const;
    // The transform a part path of the controller moves, once bound (after the first Advance).
    Transform* Part(const std::string& path) const;

private:
    struct Binding {
        Ref<Transform> part;
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 restScale;
        // What was last written to the part: a pose that has not changed is not written again
        // while the part still holds it.
        bool written = false;
        Vector3 writtenPosition;
        Quaternion writtenRotation;
        Vector3 writtenScale;
    };
    void Choose();
    void AdvanceClip(float dt);
    void Bind();
    void ApplyPose(float dt);
    // Whether the part still holds exactly what was last written to it.
    static bool Holds(const Transform& t, const Binding& b);
    std::map<std::string, bool> bools_;
    std::string current_;
    float time_ = 0;
    bool fresh_ = true;
    // Pose state: one binding per part path of the controller.
    const AnimatorController* bound_ = nullptr;
    std::vector<Binding> bindings_;
    std::vector<PoseOffset> shown_, from_;
    float fadeElapsed_ = 0, fadeLength_ = 0;
    // The clip, its time and the blend weight the pose was last made for.
    const AnimationClip* posedClip_ = nullptr;
    float posedTime_ = -1, posedWeight_ = 0;
};

}  // namespace engine
