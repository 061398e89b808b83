#pragma once
// A pose track of an animation clip: how one part of a body (a child transform, by path from the
// animator's object; "" is the object itself) moves over the clip, as offsets from the part's
// rest pose: a position added to the rest position, Euler degrees turned after the rest
// rotation, a scale multiplied into the rest scale. Offsets keep one controller good for bodies
// of different sizes. In the controller JSON:
//   {"path": "Rig/ArmR", "rotation": [[0, 0, 0, 0], [0.2, -90, 0, 0]], "position": [[t, x, y, z], ...],
//    "scale": [[t, x, y, z], ...], "interpolation": "ease"}
// Interpolation between keys: "ease" (flat at every key: each move starts and stops softly, no
// overshoot), "linear", or "smooth" (velocity carried through the keys).
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// An offset from the rest pose; the rotation is kept as a quaternion, turned after the rest
// rotation.
struct PoseOffset {
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::identity();
    Vector3 scale{1, 1, 1};
    static PoseOffset Lerp(const PoseOffset& a, const PoseOffset& b, float t);
};

struct PoseTrack {
    std::string path;
    bool hasPosition = false, hasRotation = false, hasScale = false;
    // Every key of every channel holds the same values: the offset is the same at any time.
    bool still = false;
    AnimationCurve position[3], rotation[3], scale[3];

    // The offset at a time of the clip; channels the track lacks stay at rest.
    PoseOffset Sample(float time) const;
    // Reads one track of a clip of the given length; errors name the file and the JSON path.
    static PoseTrack FromJson(const Json& j, const std::string& file, const std::string& path, float clipLength);
};

}  // namespace engine
