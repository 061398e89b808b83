/*
 * Builds keyframed curves and samples them at a given time. The constructor and the static makers
 * go through SetKeys, which with AddKey keeps the keys sorted and one per time; the binary
 * searches and the divisions by time differences rest on that. Evaluate maps a time outside the
 * keys back into their range by the wrap mode for that side, finds the two keys around it and
 * blends their values and tangents.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Maps a time outside [start, end] back into it by the wrap mode.
float Wrap(float t, float start, float end, WrapMode mode) {
    const float span = end - start;
    switch (mode) {
        case WrapMode::Clamp:
            return std::clamp(t, start, end);
        case WrapMode::Loop: {
            // fmod keeps the sign of its first argument, hence the added span: on a range of 0 to
            // 2, t = -0.5 gives m = -0.5, then 1.5.
            float m = std::fmod(t - start, span);
            if (m < 0) m += span;
            return start + m;
        }
        case WrapMode::PingPong: {
            // One cycle runs there and back, so its length is 2 * span: on a range of 0 to 2, t =
            // 3 gives m = 3, which folds back to 1.
            float m = std::fmod(t - start, 2 * span);
            if (m < 0) m += 2 * span;
            return start + (m <= span ? m : 2 * span - m);
        }
    }
    return std::clamp(t, start, end);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys_.clear();
    for (const Keyframe& k : keys) {
        // The stable sort leaves equal times in the order given, so overwriting the back keeps the
        // last of them.
        if (!keys_.empty() && keys_.back().time == k.time)
            keys_.back() = k;
        else
            keys_.push_back(k);
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe(timeStart, value, 0, 0), Keyframe(timeEnd, value, 0, 0)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        // Inserting can reallocate the vector, so the index below must come from the returned
        // iterator.
        it = keys_.insert(it, key);
    }
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents() {
    const size_t n = keys_.size();
    if (n < 2) return;
    auto slope = [&](size_t a, size_t b) {
        return (keys_[b].value - keys_[a].value) / (keys_[b].time - keys_[a].time);
    };
    for (size_t i = 0; i < n; ++i) {
        float m = i == 0 ? slope(0, 1) : i == n - 1 ? slope(n - 2, n - 1) : slope(i - 1, i + 1);
        keys_[i].inTangent = keys_[i].outTangent = m;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    const float start = keys_.front().time, end = keys_.back().time;
    if (time < start)
        time = Wrap(time, start, end, preWrapMode);
    else if (time > end)
        time = Wrap(time, start, end, postWrapMode);
    // These two returns also ensure that the search below finds a key on both sides of the time.
    if (time <= start) return keys_.front().value;
    if (time >= end) return keys_.back().value;
    // The first key after the time closes the segment.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    const float dt = k1.time - k0.time;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the 0..1 parameter. With flat
    // tangents and values 0 and 10, s = 0.25 gives h01 = 0.15625 and a result of 1.5625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
