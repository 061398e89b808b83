#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& vp) {
    // A point p is inside when -w <= x, y, z <= w with (x, y, z, w) = VP p: each bound is the
    // plane (row 3 +- row i) . p >= 0.
    const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
    const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (const Vector4& p : raw) {
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // A plane without a direction bounds nothing (a zero matrix from a degenerate camera).
        if (!(length > 1e-12f)) continue;
        planes_[count_++] = Vector4(p.x / length, p.y / length, p.z / length, p.w / length);
    }
}

bool Frustum::Intersects(const Vector3& c, float radius) const {
    for (int i = 0; i < count_; ++i) {
        const Vector4& p = planes_[i];
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    }
    return true;
}

}  // namespace engine
