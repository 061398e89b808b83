// Animators: controllers read from JSON, parameters, clips, pose tracks and events. Sections, in order:
//   the live animators  the per-frame advance of every animator, event handlers by type
//   controllers         AnimatorController::FromJson and clip lookup
//   events              registering and sending animation events
//   parameters          awake, enable, bool parameters and the clip they choose
//   poses and clips     binding pose tracks to parts, cross-fades, clip time and its events
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// ---- the live animators -------------------------------------------------------------------------

namespace {

// A session's: the enabled ones of its scenes.
struct LiveAnimators {
    // Non-owning pointers: OnEnable adds an animator, OnDisable and the destructor take it out
    // again, so the list must not be the thing that keeps one alive.
    std::vector<Animator*> list;
};
std::vector<Animator*>& Live() { return Context().Get<LiveAnimators>().list; }

// Initialising this constant runs the lambda, which registers the loader; the value itself carries
// no information.
const bool hooked = [] {
    Resources::RegisterLoader<AnimatorController>([](const std::string& path) -> std::shared_ptr<AnimatorController> {
        auto file = Resources::FindFile(path, {".controller.json", ".json"});
        // A missing file gives null, while a file that exists but is malformed throws, so callers
        // can tell the two apart.
        if (!file) return nullptr;
        std::ifstream in(*file);
        std::stringstream ss;
        ss << in.rdbuf();
        Json j;
        try {
            // The parser's error knows nothing of the file, so it is rethrown as a
            // ContentException that names it, like the errors FromJson raises itself.
            j = Json::parse(ss.str());
        } catch (const Json::parse_error& e) {
            throw ContentException(*file, "", std::string("malformed JSON: ") + e.what());
        }
        return AnimatorController::FromJson(j, *file);
    });
    return true;
}();

// A function-local static is built on first use, so a registration made while another source file
// initialises its globals finds the map ready whatever the initialisation order.
std::unordered_map<std::type_index, std::map<std::string, AnimationEvents::Handler>>& Handlers() {
    static std::unordered_map<std::type_index, std::map<std::string, AnimationEvents::Handler>> h;
    return h;
}

}  // namespace

void Animator::AdvanceAll(float dt) {
    // A copy kept between frames: events may enable or destroy animators mid-pass.
    static std::vector<Ref<Animator>> copy;
    // Being static, the copy rules out nesting: an event handler that called AdvanceAll would
    // refill the vector this loop is walking.
    copy.assign(Live().begin(), Live().end());
    // The state is tested at each animator's turn, so one disabled or destroyed earlier in the
    // pass is skipped, and one enabled during it waits for the next pass.
    for (auto& a : copy)
        if (a && a->isActiveAndEnabled() && !a->IsDestroyed()) a->Advance(dt);
    // Drops the references at once but keeps the capacity, so later frames of the same size
    // allocate nothing here.
    copy.clear();
}

// ---- controllers --------------------------------------------------------------------------------

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& file) {
    // Always throws, so the code after a check may rely on the shape that was checked. The path
    // points into the JSON, as in "/clips/Run/length".
    auto fail = [&](const std::string& path, const std::string& what) { throw ContentException(file, path, what); };
    if (!j.is_object()) fail("", "a controller is a JSON object");
    auto c = std::make_shared<AnimatorController>();
    if (!j.contains("clips") || !j["clips"].is_object()) fail("/clips", "expected an object of clips");
    for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
        std::string p = "/clips/" + it.key();
        const Json& cj = *it;
        if (!cj.is_object()) fail(p, "expected an object");
        AnimationClip clip;
        clip.name = it.key();
        // Read before the tracks, which are parsed against the clip's length. It must be positive
        // because AdvanceClip divides looping time into cycles by subtracting it until the
        // remainder fits.
        if (cj.contains("length")) {
            if (!cj["length"].is_number() || cj["length"].get<float>() <= 0)
                fail(p + "/length", "expected a positive number");
            clip.length = cj["length"].get<float>();
        }
        if (cj.contains("loop")) {
            if (!cj["loop"].is_boolean()) fail(p + "/loop", "expected a boolean");
            clip.loop = cj["loop"].get<bool>();
        }
        // Left out, the field stays at -1 and Choose takes the controller's value; an explicit 0
        // is different and means a cut without a blend.
        if (cj.contains("crossFade")) {
            if (!cj["crossFade"].is_number() || cj["crossFade"].get<float>() < 0)
                fail(p + "/crossFade", "expected seconds (0 or more)");
            clip.crossFade = cj["crossFade"].get<float>();
        }
        if (cj.contains("tracks")) {
            if (!cj["tracks"].is_array()) fail(p + "/tracks", "expected an array of pose tracks");
            for (size_t i = 0; i < cj["tracks"].size(); ++i) {
                const std::string tp = p + "/tracks/" + std::to_string(i);
                clip.tracks.push_back(PoseTrack::FromJson(cj["tracks"][i], file, tp, clip.length));
                // Compares the new track with those before it. One track per path is the rule
                // because trackOfPath has room for a single index per part.
                for (size_t k = 0; k + 1 < clip.tracks.size(); ++k)
                    if (clip.tracks[k].path == clip.tracks.back().path)
                        fail(tp + "/path", "a second track for \"" + clip.tracks.back().path + "\"");
            }
        }
        // Rejects misspelt fields, which would otherwise be ignored and leave a default in force.
        for (auto k = cj.begin(); k != cj.end(); ++k)
            if (k.key() != "length" && k.key() != "loop" && k.key() != "events" && k.key() != "tracks" &&
                k.key() != "crossFade")
                fail(p + "/" + k.key(), "unknown field \"" + k.key() + "\"");
        if (cj.contains("events")) {
            if (!cj["events"].is_array()) fail(p + "/events", "expected an array");
            for (size_t i = 0; i < cj["events"].size(); ++i) {
                const Json& ej = cj["events"][i];
                std::string ep = p + "/events/" + std::to_string(i);
                if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string())
                    fail(ep, "an event needs a \"function\"");
                AnimationEvent e;
                e.function = ej["function"].get<std::string>();
                // Without a time the event sits at 0 and fires on the first advance of the clip,
                // and again at the start of each loop.
                if (ej.contains("time")) {
                    if (!ej["time"].is_number()) fail(ep + "/time", "expected a number");
                    e.time = ej["time"].get<float>();
                }
                if (ej.contains("int")) {
                    if (!ej["int"].is_number_integer()) fail(ep + "/int", "expected an integer");
                    e.intParameter = ej["int"].get<int>();
                }
                if (ej.contains("float")) {
                    if (!ej["float"].is_number()) fail(ep + "/float", "expected a number");
                    e.floatParameter = ej["float"].get<float>();
                }
                if (ej.contains("string")) {
                    if (!ej["string"].is_string()) fail(ep + "/string", "expected a string");
                    e.stringParameter = ej["string"].get<std::string>();
                }
                clip.events.push_back(e);
            }
            // AdvanceClip fires events in list order, so they are sorted by time here. Events with
            // equal times may come out in either order.
            std::sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        }
        c->clips_[clip.name] = clip;
    }
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) fail("/parameters", "expected an array");
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const Json& pj = j["parameters"][i];
            std::string p = "/parameters/" + std::to_string(i);
            if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string())
                fail(p, "a parameter needs a \"name\"");
            // The clip defaults to the parameter's own name: {"name": "Run"} plays the clip "Run".
            // The clips are parsed first so that this name can be checked.
            std::string clip = pj.value("clip", pj["name"].get<std::string>());
            if (!c->clips_.count(clip)) fail(p + "/clip", "no clip \"" + clip + "\"");
            c->parameters_.emplace_back(pj["name"].get<std::string>(), clip);
        }
    }
    // An empty default is allowed: with no parameter true, no clip plays and the parts go back to
    // rest.
    c->defaultClip_ = j.value("default", std::string());
    if (!c->defaultClip_.empty() && !c->clips_.count(c->defaultClip_))
        fail("/default", "no clip \"" + c->defaultClip_ + "\"");
    if (j.contains("crossFade")) {
        if (!j["crossFade"].is_number() || j["crossFade"].get<float>() < 0)
            fail("/crossFade", "expected seconds (0 or more)");
        c->crossFade_ = j["crossFade"].get<float>();
    }
    c->file_ = file;
    // Every part any clip moves; a clip leaves the parts it has no track for at rest.
    for (auto& [name, clip] : c->clips_)
        for (const PoseTrack& t : clip.tracks)
            if (std::find(c->partPaths_.begin(), c->partPaths_.end(), t.path) == c->partPaths_.end())
                c->partPaths_.push_back(t.path);
    for (auto& [name, clip] : c->clips_) {
        // Runs once partPaths_ is complete, since its size and order fix the indexes. With paths
        // {"Arm", "Leg"}, a clip that has only a "Leg" track gets {-1, 0}. Animator's bindings use
        // the same order.
        clip.trackOfPath.assign(c->partPaths_.size(), -1);
        for (size_t k = 0; k < clip.tracks.size(); ++k) {
            // The search always succeeds, because the loop above collected the path of every
            // track.
            auto at =
                std::find(c->partPaths_.begin(), c->partPaths_.end(), clip.tracks[k].path) - c->partPaths_.begin();
            clip.trackOfPath[static_cast<size_t>(at)] = static_cast<int>(k);
        }
    }
    return c;
}

// The pointer leads into the controller's own map, so it is good only while the controller lives.
// An unknown name gives null.
const AnimationClip* AnimatorController::Clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

// ---- events -------------------------------------------------------------------------------------

void AnimationEvents::Add(std::type_index type, const std::string& function, Handler h) {
    // Registering the same function again for the same type replaces the earlier handler.
    Handlers()[type][function] = std::move(h);
}

int AnimationEvents::Send(GameObject* go, const AnimationEvent& e) {
    int n = 0;
    // Walked by index with the size read each round, because a handler may add components to the
    // object while the loop runs.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        // Looks up the dynamic type exactly: a handler registered for a base class is not found
        // for a component of a derived class.
        auto t = Handlers().find(std::type_index(typeid(*c)));
        if (t == Handlers().end()) continue;
        auto f = t->second.find(e.function);
        if (f == t->second.end()) continue;
        // Inactive behaviours neither receive the event nor count. Components that are not
        // behaviours have no enabled state and are not filtered.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        // An exception from a handler leaves Send at once, so the components after it miss this
        // event; AdvanceClip catches and logs it.
        f->second(c, e);
        ++n;
    }
    return n;
}

// Takes the pointer out of the live list even if the animator was never disabled; a second removal
// finds nothing and does no harm.
Animator::~Animator() { OnDisable(); }

// ---- parameters ---------------------------------------------------------------------------------

void Animator::Awake() {
    // Set directly rather than through SetBool, so the clip is chosen once, with all of them in
    // place.
    for (const std::string& p : startParameters) bools_[p] = true;
    Choose();
}

// Clip, time and parameters are kept, so enabling the animator again resumes where it stopped.
void Animator::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Animator::OnEnable() {
    auto& live = Live();
    // Searched first so that an animator is listed once and advances once per frame.
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
    if (current_.empty()) Choose();
}

void Animator::SetBool(const std::string& name, bool value) {
    // A parameter never set reads false: clearing it needs no entry.
    if (auto it = bools_.find(name); it != bools_.end())
        it->second = value;
    else if (value)
        bools_.emplace(name, true);
    // Choosing runs on each call, but a result equal to the current clip restarts nothing.
    // Clearing one parameter and then setting another may pass through the default clip; the blend
    // still starts from the visible pose, since shown_ changes only when a pose is applied.
    Choose();
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Choose() {
    if (!_Controller) return;
    // Points at strings owned by the controller, which avoids a copy on each parameter change.
    const std::string* chosen = &_Controller->defaultClip();
    for (auto& [param, clip] : _Controller->parameters())
        if (GetBool(param)) {
            chosen = &clip;
            break;
        }
    const std::string& next = *chosen;
    if (next != current_) {
        // Blend from what the body shows now (a fade in progress included).
        if (bound_ == _Controller.get() && !bindings_.empty()) {
            // Only done when bindings for this controller exist, as shown_ is sized by them.
            // Before the first pose there is nothing to blend from, so the first clip appears at
            // full weight.
            from_ = shown_;
            const AnimationClip* clip = _Controller->Clip(next);
            // A clip's own value wins even at 0: a clip with 0 cuts although the controller says
            // 0.12. An empty choice uses the controller's value to blend back to rest.
            fadeLength_ = clip && clip->crossFade >= 0 ? clip->crossFade : _Controller->crossFade();
            fadeElapsed_ = 0;
        }
        current_ = next;
        time_ = 0;
        // Makes the first window include its start, so that events at time 0 are not passed over.
        fresh_ = true;
    }
}

// 0.03 s into a 0.12 s fade gives 0.25. A zero length counts as finished, which also avoids
// dividing by zero.
float Animator::blendWeight() const { return fadeLength_ > 0 ? std::min(1.0f, fadeElapsed_ / fadeLength_) : 1.0f; }

// ---- poses and clips ----------------------------------------------------------------------------

Transform* Animator::Part(const std::string& path) const {
    if (!bound_) return nullptr;
    const auto& paths = bound_->partPaths();
    auto it = std::find(paths.begin(), paths.end(), path);
    if (it == paths.end()) return nullptr;
    // Bindings stand in the order of partPaths, so the index carries over. The result is null when
    // the part was not found at binding.
    return bindings_[static_cast<size_t>(it - paths.begin())].part.get();
}

void Animator::Bind() {
    bound_ = _Controller.get();
    bindings_.clear();
    shown_.clear();
    from_.clear();
    // Ends any running fade: its poses were indexed by the previous controller's parts.
    fadeElapsed_ = fadeLength_ = 0;
    if (!bound_) return;
    for (const std::string& path : bound_->partPaths()) {
        Binding b;
        // An empty path means the animator's own transform.
        Transform* t = path.empty() ? transform() : transform()->Find(path);
        if (!t)
            Log::Warning("Animator on '" + gameObject()->GetName() + "': no part \"" + path + "\" for " +
                         bound_->file());
        // A part that was not found still gets a binding, with a null part, so that the indexes
        // keep matching partPaths and trackOfPath.
        b.part = t;
        if (t) {
            // The rest pose is whatever the part holds at this moment; later poses are offsets
            // from it, not absolute values.
            b.restPosition = t->localPosition();
            b.restRotation = t->localRotation();
            b.restScale = t->localScale();
        }
        bindings_.push_back(b);
    }
    shown_.assign(bindings_.size(), PoseOffset{});
    from_ = shown_;
    posedClip_ = nullptr;
    // Every parameter has its entry from now on, so that setting one allocates nothing.
    for (const auto& parameter : bound_->parameters()) bools_.try_emplace(parameter.first, false);
}

void Animator::ApplyPose(float dt) {
    if (!_Controller) return;
    // Binding happens here, on the first advance or after the controller was replaced, so the
    // paths are resolved only when a pose is needed.
    if (bound_ != _Controller.get()) Bind();
    if (bindings_.empty()) return;
    const AnimationClip* clip = _Controller->Clip(current_);
    // Fades follow the animator's speed as clips do: at speed 2 a 0.12 s fade takes 0.06 s.
    fadeElapsed_ += dt * speed;
    const float w = blendWeight();
    // Without a fade, the same clip as last frame gives the same pose where its time stands
    // still or a part's track never moves (a part without a track rests).
    const bool settled = w >= 1 && posedWeight_ >= 1 && clip == posedClip_;
    const bool sameTime = settled && time_ == posedTime_;
    // Stored after the comparisons above, which need last frame's values. Requiring last frame's
    // weight to be 1 too makes the frame that completes a fade write the final pose over the
    // blended one.
    posedClip_ = clip;
    posedTime_ = time_;
    posedWeight_ = w;
    for (size_t k = 0; k < bindings_.size(); ++k) {
        Binding& b = bindings_[k];
        Transform* t = b.part.get();
        if (!t) continue;
        // No clip, or no track for this part, leaves the target at its default offset, which
        // brings the part to rest.
        const int track = clip ? clip->trackOfPath[k] : -1;
        if (settled && b.written && (sameTime || track < 0 || clip->tracks[static_cast<size_t>(track)].still) &&
            Holds(*t, b))
            continue;
        PoseOffset target;
        if (track >= 0) target = clip->tracks[static_cast<size_t>(track)].Sample(time_);
        // from_ is the pose frozen when the fade began, while the target keeps moving with the
        // clip.
        const PoseOffset o = w >= 1 ? target : PoseOffset::Lerp(from_[k], target, w);
        // Kept for Choose, which starts the next fade from here even if this one is unfinished.
        shown_[k] = o;
        // Offsets combine with rest by kind: position adds, rotation applies within the rest
        // orientation, and scale multiplies per axis, so rest 2 with offset 1.5 gives 3.
        t->SetLocalPosition(b.restPosition + o.position);
        t->SetLocalRotation(b.restRotation * o.rotation);
        t->SetLocalScale(Vector3(b.restScale.x * o.scale.x, b.restScale.y * o.scale.y, b.restScale.z * o.scale.z));
        b.written = true;
        // Read back from the transform rather than taken from the computed values, so that Holds
        // compares against what is really stored.
        b.writtenPosition = t->localPosition();
        b.writtenRotation = t->localRotation();
        b.writtenScale = t->localScale();
    }
}

bool Animator::Holds(const Transform& t, const Binding& b) {
    // Exactly: a small move by someone else is put back as a large one would be.
    auto same = [](const Vector3& a, const Vector3& c) { return a.x == c.x && a.y == c.y && a.z == c.z; };
    // The two signs of a quaternion describe one rotation but compare unequal here; that costs one
    // repeated write and nothing else.
    const Quaternion& q = t.localRotation();
    const Quaternion& w = b.writtenRotation;
    return same(t.localPosition(), b.writtenPosition) && same(t.localScale(), b.writtenScale) && q.x == w.x &&
           q.y == w.y && q.z == w.z && q.w == w.w;
}

void Animator::Advance(float dt) {
    // The clip goes first, so the pose uses the new time and shows any clip an event has just
    // switched to.
    AdvanceClip(dt);
    ApplyPose(dt);
}

void Animator::AdvanceClip(float dt) {
    if (!_Controller || current_.empty()) return;
    const AnimationClip* clip = _Controller->Clip(current_);
    if (!clip) return;
    // A copy, because a handler may call SetBool and change current_ while events are firing.
    const std::string playing = current_;
    // Fires the events in the window; a fresh window includes its start. False when an event
    // switched the clip, which ends this advance.
    auto fire = [&](float a, float b, bool fromStart) {
        for (const AnimationEvent& e : clip->events) {
            bool after = fromStart ? e.time >= a : e.time > a;
            if (!after || e.time > b) continue;
            // A failing handler is logged and the clip's remaining events still fire.
            try {
                AnimationEvents::Send(gameObject(), e);
            } catch (const std::exception& ex) {
                Log::Exception(ex, "animation event " + e.function + " on '" + gameObject()->GetName() + "'");
            }
            if (current_ != playing) return false;
        }
        return true;
    };
    bool fromStart = fresh_;
    // Cleared before any event fires: if a handler switches the clip, Choose sets it again for the
    // new clip, and clearing it afterwards would lose that clip's events at 0.
    fresh_ = false;
    float a = time_;
    float b = time_ + dt * speed;
    if (clip->loop) {
        // Plays out each cycle the step crosses. With length 1, time 0.9 and a step of 0.3, events
        // after 0.9 and below 1 fire, then those from 0 to 0.2. The length itself is left out,
        // being the same instant as 0 of the next cycle.
        while (b >= clip->length) {
            // On a clip switch time_ is not written, which keeps the 0 that Choose set for the new
            // clip.
            if (!fire(a, std::nextafter(clip->length, 0.0f), fromStart)) return;
            b -= clip->length;
            a = 0;
            fromStart = true;
        }
        if (!fire(a, b, fromStart)) return;
        time_ = b;
    } else {
        // Stops at the end and holds the last pose. Once there, the test below keeps an event
        // placed exactly at the end from firing again each frame.
        b = std::min(b, clip->length);
        if (a < clip->length || fromStart)
            if (!fire(a, b, fromStart)) return;
        time_ = b;
    }
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Animator)
