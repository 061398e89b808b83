// The JSON form of animation curves in prefabs, scenes and controllers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Reflection.h"

namespace engine {
namespace {

// Values other than Loop and PingPong are written as "Clamp", so the result is a name ReadWrap
// accepts.
const char* WrapName(WrapMode m) {
    switch (m) {
        case WrapMode::Loop:
            return "Loop";
        case WrapMode::PingPong:
            return "PingPong";
        default:
            return "Clamp";
    }
}

// Takes a name or a number. Fail and WrongType must not return: the function has no value to give
// after them.
WrapMode ReadWrap(const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Three spellings map to one mode, so a curve read as "Once" is written back as "Clamp".
        if (s == "Clamp" || s == "ClampForever" || s == "Once") return WrapMode::Clamp;
        if (s == "Loop") return WrapMode::Loop;
        if (s == "PingPong") return WrapMode::PingPong;
        ctx.Fail(path, "unknown wrap mode \"" + s + "\" (Clamp, Loop or PingPong)");
    }
    if (j.is_number_integer()) {
        const long long k = j.get<long long>();
        // The number is cast straight to the enum, which ties WrapMode's values to the order 0
        // Clamp, 1 Loop, 2 PingPong.
        if (k >= 0 && k <= 2) return static_cast<WrapMode>(k);
        ctx.Fail(path, "wrap mode out of range (0 Clamp, 1 Loop, 2 PingPong)");
    }
    detail::WrongType(j, ctx, path, "a wrap mode (\"Clamp\", \"Loop\" or \"PingPong\")");
}

// A number, or "Infinity"/"-Infinity" for a stepped tangent.
float ReadTangent(const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    detail::WrongType(j, ctx, path, "a tangent (a number, \"Infinity\" or \"-Infinity\")");
}

// For times and values, where infinity has no use; tangents go through ReadTangent instead.
float ReadFinite(const Json& j, ReadContext& ctx, const std::string& path, const char* what) {
    if (!j.is_number()) detail::WrongType(j, ctx, path, what);
    const float f = j.get<float>();
    // Checked after narrowing: 1e39 is a fine JSON number but lies beyond the range of a float.
    if (!std::isfinite(f)) ctx.Fail(path, std::string("expected ") + what + ", found a value out of range");
    return f;
}

// JSON has no number for infinity, so it becomes the string that ReadTangent understands.
Json WriteTangent(float t) {
    if (std::isinf(t)) return t > 0 ? "Infinity" : "-Infinity";
    return t;
}

// A parsed key with what the later steps still need: whether it set its own tangents, and its
// place in the JSON, which sorting would otherwise lose.
struct ReadKey {
    Keyframe key;
    bool tangents = false;
    std::string path;
};

}  // namespace

// Accepts a bare array of keys, or an object that adds wrap modes. The result is built in a local
// curve and moved into v at the very end, so a failure leaves v as it was.
void FieldIO<AnimationCurve>::Read(AnimationCurve& v, const Json& j, ReadContext& ctx, const std::string& path) {
    const Json* keysJson = &j;
    std::string keysPath = path;
    AnimationCurve curve;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys" && it.key() != "preWrapMode" && it.key() != "postWrapMode")
                ctx.Fail(path + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        if (!j.contains("keys")) ctx.Fail(path, "a curve needs \"keys\"");
        keysJson = &j["keys"];
        keysPath = path + "/keys";
        if (j.contains("preWrapMode")) curve.preWrapMode = ReadWrap(j["preWrapMode"], ctx, path + "/preWrapMode");
        if (j.contains("postWrapMode")) curve.postWrapMode = ReadWrap(j["postWrapMode"], ctx, path + "/postWrapMode");
    }
    if (!keysJson->is_array()) detail::WrongType(*keysJson, ctx, keysPath, "an array of curve keys");
    std::vector<ReadKey> keys;
    for (size_t i = 0; i < keysJson->size(); ++i) {
        const Json& kj = (*keysJson)[i];
        ReadKey k;
        k.path = keysPath + "/" + std::to_string(i);
        if (kj.is_array()) {
            if (kj.size() != 2 && kj.size() != 4)
                ctx.Fail(k.path, "a key is [time, value] or [time, value, inTangent, outTangent]");
            k.key.time = ReadFinite(kj[0], ctx, k.path + "/0", "a time");
            k.key.value = ReadFinite(kj[1], ctx, k.path + "/1", "a value");
            if (kj.size() == 4) {
                k.key.inTangent = ReadTangent(kj[2], ctx, k.path + "/2");
                k.key.outTangent = ReadTangent(kj[3], ctx, k.path + "/3");
                k.tangents = true;
            }
        } else if (kj.is_object()) {
            for (auto it = kj.begin(); it != kj.end(); ++it)
                if (it.key() != "time" && it.key() != "value" && it.key() != "inTangent" && it.key() != "outTangent")
                    ctx.Fail(k.path + "/" + it.key(), "unknown field \"" + it.key() + "\"");
            if (!kj.contains("time") || !kj.contains("value")) ctx.Fail(k.path, "a key needs \"time\" and \"value\"");
            k.key.time = ReadFinite(kj["time"], ctx, k.path + "/time", "a time");
            k.key.value = ReadFinite(kj["value"], ctx, k.path + "/value", "a value");
            const bool in = kj.contains("inTangent"), out = kj.contains("outTangent");
            // One tangent alone is refused because `tangents` is a single flag for the pair:
            // either both come from the file or both are smoothed.
            if (in != out) ctx.Fail(k.path, "a key sets both tangents or neither");
            if (in) {
                k.key.inTangent = ReadTangent(kj["inTangent"], ctx, k.path + "/inTangent");
                k.key.outTangent = ReadTangent(kj["outTangent"], ctx, k.path + "/outTangent");
                k.tangents = true;
            }
        } else {
            detail::WrongType(kj, ctx, k.path, "a curve key");
        }
        keys.push_back(std::move(k));
    }
    // Keys may stand in any order in the file. The stable sort keeps equal times in file order, so
    // the duplicate check below names the later one: times 0, 1, 0 sort to entries 0, 2, 1 and the
    // error points at keys/2.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ReadKey& a, const ReadKey& b) { return a.key.time < b.key.time; });
    // After sorting, equal times are neighbours, so comparing adjacent pairs is enough. ReadFinite
    // has already kept out NaN, which would break the ordering.
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].key.time == keys[i - 1].key.time) ctx.Fail(keys[i].path, "two keys at the same time");
    std::vector<Keyframe> plain;
    plain.reserve(keys.size());
    for (const ReadKey& k : keys) plain.push_back(k.key);
    curve.SetKeys(std::move(plain));
    // Smoothing works on the whole curve and so runs before the file's tangents are put back. The
    // copy back goes by index, which relies on the curve holding its keys in the same order as
    // `keys`; they went in sorted, with distinct times.
    curve.SmoothTangents();
    // Explicit tangents win over the smooth ones.
    std::vector<Keyframe> out = curve.keys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].tangents) {
            out[i].inTangent = keys[i].key.inTangent;
            out[i].outTangent = keys[i].key.outTangent;
        }
    curve.SetKeys(std::move(out));
    v = std::move(curve);
}

// Keys are written in the four-element form, so reading them back marks the tangents as explicit
// and smoothing does not alter them.
Json FieldIO<AnimationCurve>::Write(const AnimationCurve& v, WriteContext&) {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys())
        keys.push_back(Json::array({k.time, k.value, WriteTangent(k.inTangent), WriteTangent(k.outTangent)}));
    return Json{{"keys", keys}, {"preWrapMode", WrapName(v.preWrapMode)}, {"postWrapMode", WrapName(v.postWrapMode)}};
}

}  // namespace engine
