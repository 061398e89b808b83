/*
 * Turns one JSON track of an animation clip into curves and evaluates them as an offset from a
 * part's rest pose. FromJson checks the whole entry as it goes and throws at the first fault, so a
 * returned track has at least one channel and at least one key in each channel it has. Each
 * channel becomes three curves, one per axis, whose tangents depend on the chosen interpolation.
 * Sample then reads those curves at a given time, and Lerp mixes two such offsets.
 */
#include "engine/anim/PoseTrack.h"

#include <cmath>
#include <vector>

namespace engine {

// Position and scale are mixed per axis without clamping t here: scales 1 and 3 at t = 0.25 give
// 1.5. Rotation goes through Slerp, since quaternions can't be mixed like vectors.
PoseOffset PoseOffset::Lerp(const PoseOffset& a, const PoseOffset& b, float t) {
    PoseOffset o;
    o.position = a.position + (b.position - a.position) * t;
    o.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    o.scale = a.scale + (b.scale - a.scale) * t;
    return o;
}

// Rotation curves hold Euler degrees and become a quaternion only after evaluation. Keys of 0 and
// 270 degrees therefore sweep through 135 halfway, not the short way round.
PoseOffset PoseTrack::Sample(float time) const {
    PoseOffset o;
    if (hasPosition)
        o.position = Vector3(position[0].Evaluate(time), position[1].Evaluate(time), position[2].Evaluate(time));
    if (hasRotation)
        o.rotation = Quaternion::Euler(rotation[0].Evaluate(time), rotation[1].Evaluate(time), rotation[2].Evaluate(time));
    if (hasScale) o.scale = Vector3(scale[0].Evaluate(time), scale[1].Evaluate(time), scale[2].Evaluate(time));
    return o;
}

PoseTrack PoseTrack::FromJson(const Json& j, const std::string& file, const std::string& path, float clipLength) {
    // Always throws, so the code after a failed check can rely on what was checked.
    auto fail = [&](const std::string& at, const std::string& what) { throw ContentException(file, at, what); };
    if (!j.is_object()) fail(path, "a track is an object");
    PoseTrack t;
    enum class Interp { Ease, Linear, Smooth } interp = Interp::Ease;
    // Unknown keys are refused before anything is read, so a misspelled channel is reported by
    // name instead of being dropped.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "path" && k != "position" && k != "rotation" && k != "scale" && k != "interpolation")
            fail(path + "/" + k, "unknown field \"" + k + "\"");
    }
    if (!j.contains("path") || !j["path"].is_string()) fail(path + "/path", "a track needs the \"path\" of its part");
    t.path = j["path"].get<std::string>();
    if (j.contains("interpolation")) {
        const Json& v = j["interpolation"];
        // A value that isn't a string becomes "" here and ends in the same error as an unknown
        // word.
        const std::string s = v.is_string() ? v.get<std::string>() : "";
        if (s == "ease")
            interp = Interp::Ease;
        else if (s == "linear")
            interp = Interp::Linear;
        else if (s == "smooth")
            interp = Interp::Smooth;
        else
            fail(path + "/interpolation", "expected \"ease\", \"linear\" or \"smooth\"");
    }
    bool moving = false;  // some channel's keys differ
    // Fills the three axis curves of one channel and returns whether the JSON has it; an absent
    // channel leaves them untouched. It also sets the moving flag, which all three calls share.
    auto channel = [&](const char* name, AnimationCurve out[3]) {
        if (!j.contains(name)) return false;
        const std::string p = path + "/" + name;
        const Json& keys = j[name];
        if (!keys.is_array() || keys.empty()) fail(p, "expected an array of keys [time, x, y, z]");
        std::vector<Keyframe> k[3];
        // Below every allowed time, so a first key at 0 passes the rising check.
        float last = -1;
        const Json* first = nullptr;
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string kp = p + "/" + std::to_string(i);
            const Json& key = keys[i];
            if (!key.is_array() || key.size() != 4) fail(kp, "a key is [time, x, y, z]");
            for (size_t c = 0; c < 4; ++c)
                if (!key[c].is_number() || !std::isfinite(key[c].get<double>()))
                    fail(kp + "/" + std::to_string(c), "expected a number");
            if (!first) first = &key;
            // Each key is compared with the first of its own channel, exactly and without a
            // tolerance; the time at index 0 is left out.
            for (size_t c = 1; c < 4; ++c)
                if (key[c].get<float>() != (*first)[c].get<float>()) moving = true;
            const float time = key[0].get<float>();
            // The small margin lets a last key placed at the clip's end survive float rounding.
            if (time < 0 || time > clipLength + 1e-5f) fail(kp + "/0", "the key lies outside the clip's length");
            // Equal times are refused too, which keeps the divisor in slope below from being zero.
            if (time <= last) fail(kp + "/0", "keys must rise in time");
            last = time;
            for (int c = 0; c < 3; ++c) k[c].emplace_back(time, key[static_cast<size_t>(c) + 1].get<float>());
        }
        for (int c = 0; c < 3; ++c) {
            out[c] = AnimationCurve(k[c]);
            if (interp == Interp::Smooth) {
                out[c].SmoothTangents();
            } else if (interp == Interp::Linear) {
                std::vector<Keyframe> keysOut = out[c].keys();
                for (size_t i = 0; i < keysOut.size(); ++i) {
                    auto slope = [&](size_t a, size_t b) {
                        return (keysOut[b].value - keysOut[a].value) / (keysOut[b].time - keysOut[a].time);
                    };
                    // Each side takes the slope of its own segment, and the outer ends stay flat.
                    // Keys of 0 at 0 s and -90 at 0.2 s give -450 per second between them; a lone
                    // key gets 0 on both sides.
                    keysOut[i].inTangent = i > 0 ? slope(i - 1, i) : 0;
                    keysOut[i].outTangent = i + 1 < keysOut.size() ? slope(i, i + 1) : 0;
                }
                out[c].SetKeys(std::move(keysOut));
            }
            // ease: the keys' tangents are already flat
        }
        return true;
    };
    t.hasPosition = channel("position", t.position);
    t.hasRotation = channel("rotation", t.rotation);
    t.hasScale = channel("scale", t.scale);
    if (!t.hasPosition && !t.hasRotation && !t.hasScale)
        fail(path, "a track moves a \"position\", \"rotation\" or \"scale\"");
    // Equal keys give flat tangents in every interpolation, so the curves hold their value.
    t.still = !moving;
    return t;
}

}  // namespace engine
