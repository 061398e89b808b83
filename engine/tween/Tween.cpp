// Tweens and sequences. Sections, in order:
//   manager   the live list and the per-frame Update (Tweens::Update)
//   Tween     settings, callbacks, Goto (position -> value, loops, completion)
//   Sequence  appended and inserted children on one timeline
//   factory   Tweens::To, DOMove and the other shorthands, kill and lookup by id or target
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace engine {

// ---- manager ------------------------------------------------------------------------------------

// A session's: Engine::Reset kills every tween (their kill callbacks run), then starts afresh.
class TweenManager {
public:
    static TweenManager& Get() { return Context().Get<TweenManager>(); }
    ~TweenManager() {
        // Walks a copy, because a kill callback may change the live list.
        for (auto& t : std::vector<TweenPtr>(tweens)) t->Kill();
    }
    std::vector<TweenPtr> tweens;
    std::vector<TweenPtr> pass;  // Update's copy of `tweens`
    bool updating = false;
    // Capacities only size the list's reserved memory; Add never checks them.
    int tweenersCapacity = 200;
    int sequencesCapacity = 50;

    void Add(const TweenPtr& t) { tweens.push_back(t); }

    void Update(float dt, float udt) {
        // Tweens created by callbacks join the next update.
        // The pass walks a copy kept between frames (a nested pass, from a callback, takes its own).
        std::vector<TweenPtr> nested;
        // The outer pass reuses `pass` to save an allocation per frame. A nested one must not, or
        // it would overwrite the list the outer loop is walking.
        std::vector<TweenPtr>& current = updating ? nested : pass;
        const bool outer = !updating;
        updating = true;
        current = tweens;
        // Runs on every way out, exceptions included. It drops the copy's references so that
        // finished tweens can be freed, and only the outer pass lowers the flag.
        struct Done {
            std::vector<TweenPtr>& list;
            bool& flag;
            bool outer;
            ~Done() {
                list.clear();
                if (outer) flag = false;
            }
        } done{current, updating, outer};
        for (auto& t : current) {
            // A tween inside a sequence is moved by that sequence; stepping it here too would
            // advance it twice.
            if (t->killed_ || t->inSequence_) continue;
            // Checked before the pause test, so that a paused tween whose object is gone is also
            // removed.
            if (t->hasTarget_ && !t->targetAlive()) {
                t->killed_ = true;  // its object is gone: no callbacks
                continue;
            }
            if (!t->playing_) continue;
            float step = t->ignoreTimeScale_ ? udt : dt;
            try {
                // An exception from a setter or callback ends this tween only; the others still
                // get their step.
                t->Goto(t->position_ + step);
            } catch (const std::exception& e) {
                Log::Exception(e, "tween");
                t->Kill();
            }
            if (t->completed_ && t->autoKill_ && !t->killed_) t->Kill();
        }
        // Killed tweens leave the list only here, after the walk. Adopted ones leave as well, and
        // their sequence's items keep them alive.
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(),
                                    [](const TweenPtr& t) { return t->killed_ || t->inSequence_; }),
                     tweens.end());
    }
};

// ---- Tween -----------------------------------------------------------------------------------

Tween* Tween::SetEase(Ease ease) {
    ease_ = ease;
    // A custom curve wins over ease_ in Eased, so it has to be cleared for the named ease to take
    // effect.
    curve_.reset();
    return this;
}
Tween* Tween::SetEase(const AnimationCurve& curve) {
    curve_ = std::make_shared<const AnimationCurve>(curve);
    return this;
}

float Tween::Eased(float t) const {
    if (!curve_) return Evaluate(ease_, t);
    // Stretches t over the curve's own time range: with keys from 2 to 6, t = 0.5 reads the curve
    // at 4.
    return curve_->Evaluate(curve_->startTime() + (curve_->endTime() - curve_->startTime()) * t);
}
Tween* Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return this;
}
Tween* Tween::SetLoops(int loops, LoopType type) {
    // Zero loops would mean no run at all, so it becomes one. A negative count loops without end.
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return this;
}
Tween* Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return this;
}
Tween* Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return this;
}
Tween* Tween::SetTarget(const Object* target) {
    hasTarget_ = target != nullptr;
    // Keeps the object's handle instead of a raw pointer, so targetAlive can ask later whether the
    // object still exists.
    target_ = target ? target->handle() : nullptr;
    return this;
}
Tween* Tween::SetId(int id) {
    id_ = id;
    return this;
}
Tween* Tween::OnStart(Callback cb) {
    onStart_ = std::move(cb);
    return this;
}
Tween* Tween::OnUpdate(Callback cb) {
    onUpdate_ = std::move(cb);
    return this;
}
Tween* Tween::OnStepComplete(Callback cb) {
    onStepComplete_ = std::move(cb);
    return this;
}
Tween* Tween::OnComplete(Callback cb) {
    onComplete_ = std::move(cb);
    return this;
}
Tween* Tween::OnKill(Callback cb) {
    onKill_ = std::move(cb);
    return this;
}

bool Tween::targetAlive() const { return !hasTarget_ || (target_ && target_->target); }

void Tween::Play() { playing_ = true; }
void Tween::Pause() { playing_ = false; }
void Tween::TogglePause() { playing_ = !playing_; }

// started_ is left set, so Startup and the start callback do not run again and the starting value
// from the first run is reused. A killed tween cannot be restarted.
void Tween::Restart() {
    if (killed_) return;
    completed_ = false;
    completedLoops_ = 0;
    playing_ = true;
    position_ = 0;
    if (started_) Apply(Eased(0), 0);
}

float Tween::totalDuration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

float Tween::Duration(bool includeLoops) const { return includeLoops ? totalDuration() : duration_; }

float Tween::Elapsed(bool includeLoops) const {
    // Time spent in the delay counts as zero. With delay 1, duration 2 and position 6 the result
    // is 5 with loops, or 1 within the current loop.
    float p = std::max(0.0f, position_ - delay_);
    if (includeLoops || duration_ <= 0) return p;
    return std::fmod(p, duration_);
}

void Tween::Complete() {
    // An endless tween has no end to jump to, so the call leaves it running.
    if (killed_ || loops_ < 0) return;
    Goto(delay_ + totalDuration());
    if (autoKill_) Kill();
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && loops_ >= 0 && !completed_) Goto(delay_ + totalDuration());
    // Set before the callback, so a callback that kills this tween again returns at once. The
    // callback is skipped when the target is gone.
    killed_ = true;
    if (onKill_ && targetAlive()) onKill_();
}

// Turns a position, delay included, into a loop number and a progress t, applies the value, then
// fires callbacks. With delay 1, duration 2, 3 loops and position 4.5: p is 3.5 of a total 6, so
// loop is 1 and t is 0.75, which Yoyo turns into 0.25.
void Tween::Goto(float position, bool fireCallbacks) {
    if (killed_) return;
    position_ = std::max(0.0f, position);
    if (!started_) {
        // Startup waits until the delay has passed, so what it reads is the state at that moment
        // and not at creation.
        if (position_ < delay_) return;
        started_ = true;
        Startup();
        if (fireCallbacks && onStart_) onStart_();
    }
    float p = position_ - delay_;
    const float total = totalDuration();
    bool done = p >= total;
    if (done) p = total;
    int loop;
    float t;
    if (duration_ <= 0) {
        // With no duration there is nothing to divide by: the end value is applied at once, and a
        // finite tween finishes all its loops in this call.
        loop = loops_ < 0 ? 0 : loops_ - 1;
        t = 1;
        done = loops_ >= 0;
    } else if (done) {
        // The end is pinned to the last loop at t = 1. Computed like the other positions, p = 6
        // with duration 2 would give loop 3 at t = 0, back at the start.
        loop = loops_ - 1;
        t = 1;
    } else {
        loop = static_cast<int>(std::floor(p / duration_));
        t = (p - static_cast<float>(loop) * duration_) / duration_;
    }
    // Odd loops run backwards, so a Yoyo tween with two loops ends where it began.
    if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) t = 1 - t;
    if (!done && completed_) completed_ = false;  // a sequence rewound it
    Apply(Eased(t), t);
    if (fireCallbacks && onUpdate_) onUpdate_();
    int finishedLoops = done ? (loops_ < 0 ? loop : loops_) : loop;
    // One long step may cross several loops, and the step callback fires once for each of them.
    while (completedLoops_ < finishedLoops) {
        ++completedLoops_;
        if (fireCallbacks && onStepComplete_) onStepComplete_();
    }
    // After a move backwards the count drops too, so the loops passed again will report again.
    if (completedLoops_ > finishedLoops) completedLoops_ = finishedLoops;
    if (done && !completed_) {
        // Set before the callback, so that a Goto made from inside it does not report completion
        // twice.
        completed_ = true;
        if (fireCallbacks && onComplete_) onComplete_();
    }
}

// ---- Sequence --------------------------------------------------------------------------------

void Sequence::Adopt(const TweenPtr& tween) {
    // From the next Update the manager lets go of this tween, and only the sequence moves it.
    tween->inSequence_ = true;
    tween->playing_ = true;
}

Sequence* Sequence::Append(const TweenPtr& tween) {
    if (!tween) return this;
    Adopt(tween);
    // Remembers where this tween starts, so that a following Join can run beside it.
    lastJoinStart_ = duration_;
    items_.push_back({duration_, tween, nullptr});
    duration_ = std::max(duration_, duration_ + tween->delay_ + tween->totalDuration());
    return this;
}

// Starts together with the last appended step. After appending tweens of 2 s and 1 s, a joined 3 s
// tween starts at 2 and the sequence lasts max(3, 5) = 5 s.
Sequence* Sequence::Join(const TweenPtr& tween) {
    if (!tween) return this;
    Adopt(tween);
    items_.push_back({lastJoinStart_, tween, nullptr});
    duration_ = std::max(duration_, lastJoinStart_ + tween->delay_ + tween->totalDuration());
    return this;
}

// Leaves lastJoinStart_ alone, so a later Join still pairs with the last appended step.
Sequence* Sequence::Insert(float at, const TweenPtr& tween) {
    if (!tween) return this;
    Adopt(tween);
    items_.push_back({at, tween, nullptr});
    duration_ = std::max(duration_, at + tween->delay_ + tween->totalDuration());
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    // The gap counts as a step: a Join after it starts where the gap starts.
    lastJoinStart_ = duration_;
    duration_ += std::max(0.0f, seconds);
    return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
    float s = std::max(0.0f, seconds);
    for (auto& i : items_) i.start += s;
    duration_ += s;
    // Moved along with the items, or a later Join would start too early by the added time.
    lastJoinStart_ += s;
    return this;
}

Sequence* Sequence::AppendCallback(Callback cb) {
    // Takes no time of its own, so whatever is appended next starts at the same moment.
    items_.push_back({duration_, nullptr, std::move(cb)});
    return this;
}

Sequence* Sequence::InsertCallback(float at, Callback cb) {
    items_.push_back({at, nullptr, std::move(cb)});
    duration_ = std::max(duration_, at);
    return this;
}

// The eased value is ignored: children are placed by raw progress and apply their own easing.
void Sequence::Apply(float, float rawT) {
    const float local = rawT * duration_;
    // A new loop (or a restart): callbacks after the previous position fire first, then rewind.
    if (local < lastLocal_) {
        for (auto& i : items_)
            if (i.callback && i.start > lastLocal_) i.callback();
        for (auto& i : items_)
            if (i.tween) i.tween->Goto(0, false);
        // Below every valid start, so a callback placed at 0 passes the strict test below and
        // fires again in the new loop.
        lastLocal_ = -1;
    }
    // Items run in the order they were added, not by start time, which matters when one step
    // crosses several of them.
    for (size_t k = 0; k < items_.size(); ++k) {
        Item& i = items_[k];
        if (i.callback) {
            // The range excludes the previous position and includes the new one, so a callback
            // fires once per crossing: one at 1.0 fires on the step from 0.9 to 1.1 and not on the
            // next.
            if (i.start > lastLocal_ && i.start <= local) i.callback();
        } else if (i.tween && !i.tween->killed_ && local >= i.start) {
            // The child gets time counted from its own start. Goto caps it at the child's end, so
            // a step past the end still lands on the final value.
            i.tween->Goto(local - i.start);
        }
    }
    lastLocal_ = local;
}

// ---- factory ---------------------------------------------------------------------------------

template <class T>
static std::shared_ptr<ValueTween<T>> Make(std::function<T()> g, std::function<void(const T&)> s, T end, float d) {
    auto t = std::make_shared<ValueTween<T>>(std::move(g), std::move(s), end, d);
    // The live list holds a reference, so the caller may drop the returned pointer and the tween
    // still runs.
    TweenManager::Get().Add(t);
    return t;
}

std::shared_ptr<ValueTween<float>> Tweens::To(std::function<float()> g, std::function<void(const float&)> s, float e,
                                              float d) {
    return Make<float>(std::move(g), std::move(s), e, d);
}
std::shared_ptr<ValueTween<Vector2>> Tweens::To(std::function<Vector2()> g, std::function<void(const Vector2&)> s,
                                                Vector2 e, float d) {
    return Make<Vector2>(std::move(g), std::move(s), e, d);
}
std::shared_ptr<ValueTween<Vector3>> Tweens::To(std::function<Vector3()> g, std::function<void(const Vector3&)> s,
                                                Vector3 e, float d) {
    return Make<Vector3>(std::move(g), std::move(s), e, d);
}
std::shared_ptr<ValueTween<Color>> Tweens::To(std::function<Color()> g, std::function<void(const Color&)> s, Color e,
                                              float d) {
    return Make<Color>(std::move(g), std::move(s), e, d);
}

TweenPtr Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    // Both lambdas share this one float, which gives the tween a value to read back and lives as
    // long as they do.
    auto value = std::make_shared<float>(from);
    return To([value] { return *value; },
              [value, setter = std::move(setter)](const float& v) {
                  *value = v;
                  setter(v);
              },
              to, duration);
}

TweenPtr Tweens::DOMove(Transform* t, const Vector3& end, float duration) {
    auto tw = To([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration);
    // The lambdas hold a raw pointer. Binding the target lets Update drop the tween before using
    // them once the transform is gone, and lets Kill find it by object.
    tw->SetTarget(t);
    return tw;
}
TweenPtr Tweens::DOLocalMove(Transform* t, const Vector3& end, float duration) {
    auto tw = To([t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end, duration);
    tw->SetTarget(t);
    return tw;
}
TweenPtr Tweens::DOScale(Transform* t, const Vector3& end, float duration) {
    auto tw = To([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end, duration);
    tw->SetTarget(t);
    return tw;
}
TweenPtr Tweens::DOScale(Transform* t, float end, float duration) {
    return DOScale(t, Vector3(end, end, end), duration);
}

TweenPtr Tweens::DOLocalRotate(Transform* t, const Vector3& endEuler, float duration) {
    // The angles go through the Vector3 overload, so nothing here picks the shorter way round.
    auto tw = To([t] { return t->localEulerAngles(); }, [t](const Vector3& v) { t->SetLocalEulerAngles(v); }, endEuler,
                 duration);
    tw->SetTarget(t);
    return tw;
}

namespace {
// Shakes the scale around its starting value with a sine wave that fades out, and ends exactly on
// that value.
class PunchTween : public Tween {
public:
    PunchTween(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity)
        : Tween(duration),
          t_(t),
          punch_(punch),
          vibrato_(std::max(1, vibrato)),
          elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
        ease_ = Ease::Linear;
    }

protected:
    // Read when the tween starts, so scale changes made during the delay are kept.
    void Startup() override { base_ = t_->localScale(); }
    void Apply(float, float rawT) override {
        // Sets the stored scale itself, so no rounding error from the wave remains.
        if (rawT >= 1) {
            t_->SetLocalScale(base_);
            return;
        }
        float decay = 1 - rawT;
        // vibrato_ counts half waves. With 2 of them, rawT 0.25 gives wave 1 and decay 0.75, so
        // 0.75 of the punch is added. At 0.75 the wave is -1 and decay 0.25, so elasticity 0.5
        // takes away 0.125 of it. Elasticity 0 removes the inward swings.
        float wave = std::sin(rawT * static_cast<float>(vibrato_) * 3.14159265f);
        float overshoot = wave < 0 ? elasticity_ : 1.0f;
        t_->SetLocalScale(base_ + punch_ * (wave * decay * overshoot));
    }

private:
    Transform* t_;
    Vector3 punch_, base_;
    int vibrato_;
    float elasticity_;
};
}  // namespace

TweenPtr Tweens::DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    auto tw = std::make_shared<PunchTween>(t, punch, duration, vibrato, elasticity);
    tw->SetTarget(t);
    // Built without Make, so it has to join the live list itself.
    TweenManager::Get().Add(tw);
    return tw;
}

SequencePtr Tweens::NewSequence() {
    auto s = std::make_shared<Sequence>();
    TweenManager::Get().Add(s);
    return s;
}

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Kill callbacks may change the live list, so a copy is walked. Tweens already handed over to
    // a sequence are not found once an Update has removed them from the list.
    for (auto& t : std::vector<TweenPtr>(TweenManager::Get().tweens))
        if (t->IsActive() && t->IsBoundTo(target)) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int Tweens::KillById(int id, bool complete) {
    int n = 0;
    // Uses a copy for the same reason as Kill by target, and returns how many tweens it ended.
    for (auto& t : std::vector<TweenPtr>(TweenManager::Get().tweens))
        if (t->IsActive() && t->id() == id) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void Tweens::KillAll() {
    for (auto& t : std::vector<TweenPtr>(TweenManager::Get().tweens)) t->Kill();
    // Also drops tweens that kill callbacks created during the loop; those are not killed first,
    // so their own kill callbacks do not run.
    TweenManager::Get().tweens.clear();
}

int Tweens::playingCount() {
    int n = 0;
    for (auto& t : TweenManager::Get().tweens)
        if (t->IsPlaying()) ++n;
    return n;
}

void Tweens::SetTweensCapacity(int tweeners, int sequences) {
    auto& m = TweenManager::Get();
    m.tweenersCapacity = std::max(0, tweeners);
    m.sequencesCapacity = std::max(0, sequences);
    // Reserves room for both kinds together, since they share one list: 200 and 50 give space for
    // 250. The list can still grow past that.
    m.tweens.reserve(static_cast<size_t>(m.tweenersCapacity + m.sequencesCapacity));
}

int Tweens::tweenersCapacity() { return TweenManager::Get().tweenersCapacity; }
int Tweens::sequencesCapacity() { return TweenManager::Get().sequencesCapacity; }

// Meant to be called once per frame; tweens set to ignore the time scale advance by the second
// value, the others by the first.
void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    TweenManager::Get().Update(deltaTime, unscaledDeltaTime);
}

}  // namespace engine
