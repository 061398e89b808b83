#pragma once
// Tweens: values driven over time with an ease, delay, loops and callbacks; sequences of them.
// Tweens run in the frame loop's tween phase; one bound to an object (SetTarget) dies with it.
//
//   Tweens::DOScale(t, Vector3::one(), 0.3f)->SetEase(Ease::OutElastic)->OnComplete([]{ ... });
//   auto seq = Tweens::NewSequence();
//   seq->Append(Tweens::DOMove(t, target, 0.5f))->AppendInterval(0.2f)->AppendCallback([]{ ... });
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class Sequence;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;

    Tween* SetEase(Ease ease);
    // Eases along a curve instead: its time span is stretched over the tween's duration and its
    // value is the progress (0 at the start value, 1 at the end value).
    Tween* SetEase(const AnimationCurve& curve);
    Tween* SetDelay(float seconds);
    // loops < 0: forever.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween* SetUpdate(bool ignoreTimeScale);
    Tween* SetAutoKill(bool autoKill);
    // The tween is killed, without callbacks, once the target is destroyed.
    Tween* SetTarget(const Object* target);
    Tween* SetId(int id);
    Tween* OnStart(Callback cb);
    Tween* OnUpdate(Callback cb);
    Tween* OnStepComplete(Callback cb);
    Tween* OnComplete(Callback cb);
    Tween* OnKill(Callback cb);

    void Play();
    void Pause();
    void TogglePause();
    // Back to the start and playing; the start values captured at the first start are kept.
    void Restart();
    // Jumps to the end (the last loop for endless tweens is not reached: they just stop).
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return playing_ && !killed_; }
    bool IsComplete() const { return completed_; }
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const { return completedLoops_; }
    float delay() const { return delay_; }
    int id() const { return id_; }
    bool targetAlive() const;
    bool IsBoundTo(const Object* target) const { return hasTarget_ && target && target_ == target->handle(); }

    // Moves the tween to a position on its timeline (delay included). Used by the manager and by
    // sequences.
    void Goto(float position, bool fireCallbacks = true);
    float totalDuration() const;

protected:
    explicit Tween(float duration) : duration_(duration) {}
    // Captures start values when the tween first starts (after its delay).
    virtual void Startup() {}
    // Applies the eased progress in [0, 1] (may overshoot for back and elastic eases).
    virtual void Apply(float eased, float rawT) = 0;
    float Eased(float t) const;

    Ease ease_ = Ease::OutQuad;
    std::shared_ptr<const AnimationCurve> curve_;
    float duration_;

private:
    friend class TweenManager;
    friend class Sequence;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool ignoreTimeScale_ = false;
    bool autoKill_ = true;
    bool playing_ = true;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    int completedLoops_ = 0;
    int id_ = 0;
    float position_ = 0;  // delay included
    bool hasTarget_ = false;
    std::shared_ptr<detail::Handle> target_;
    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

class Sequence : public Tween {
public:
    Sequence() : Tween(0) { ease_ = Ease::Linear; }
    Sequence* Append(const TweenPtr& tween);
    Sequence* Join(const TweenPtr& tween);
    Sequence* Insert(float at, const TweenPtr& tween);
    Sequence* AppendInterval(float seconds);
    Sequence* PrependInterval(float seconds);
    Sequence* AppendCallback(Callback cb);
    Sequence* InsertCallback(float at, Callback cb);

protected:
    void Apply(float eased, float rawT) override;

private:
    struct Item {
        float start;
        TweenPtr tween;
        Callback callback;
    };
    void Adopt(const TweenPtr& tween);
    std::vector<Item> items_;
    float lastJoinStart_ = 0;
    float lastLocal_ = -1;
};

using SequencePtr = std::shared_ptr<Sequence>;

// A tween of any value through a getter and a setter.
template <class T>
class ValueTween : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

protected:
    void Startup() override { start_ = getter_(); }
    void Apply(float eased, float) override { setter_(start_ + (end_ - start_) * eased); }

private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T start_{};
    T end_;
};

class Tweens {
public:
    static std::shared_ptr<ValueTween<float>> To(std::function<float()> getter,
                                                 std::function<void(const float&)> setter, float end, float duration);
    static std::shared_ptr<ValueTween<Vector2>> To(std::function<Vector2()> getter,
                                                   std::function<void(const Vector2&)> setter, Vector2 end,
                                                   float duration);
    static std::shared_ptr<ValueTween<Vector3>> To(std::function<Vector3()> getter,
                                                   std::function<void(const Vector3&)> setter, Vector3 end,
                                                   float duration);
    static std::shared_ptr<ValueTween<Color>> To(std::function<Color()> getter,
                                                 std::function<void(const Color&)> setter, Color end, float duration);
    // A tween of a plain float from a value to a value, reported through the setter.
    static TweenPtr Float(float from, float to, float duration, std::function<void(float)> setter);

    static TweenPtr DOMove(Transform* t, const Vector3& end, float duration);
    static TweenPtr DOLocalMove(Transform* t, const Vector3& end, float duration);
    static TweenPtr DOScale(Transform* t, const Vector3& end, float duration);
    static TweenPtr DOScale(Transform* t, float end, float duration);
    static TweenPtr DOLocalRotate(Transform* t, const Vector3& endEuler, float duration);
    // A decaying wobble of the scale around its current value.
    static TweenPtr DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                 float elasticity = 1);
    static SequencePtr NewSequence();

    // Kills the tweens bound to a target (or with an id); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static void KillAll();
    static int playingCount();
    // Pool sizes: storage is reserved up front so a busy frame allocates no tween slots.
    static void SetTweensCapacity(int tweeners, int sequences);
    static int tweenersCapacity();
    static int sequencesCapacity();
    // Advances every playing tween; the frame loop calls it in the tween phase.
    static void Update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace engine
