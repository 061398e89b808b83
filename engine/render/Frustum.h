#pragma once
// The view volume of a camera as six planes taken from its projection times view matrix (GL
// clip conventions), so it holds for perspective and orthographic cameras alike.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    // Whether any part of the sphere may be inside (true near the edges, never false for a
    // sphere that shows). A degenerate matrix culls nothing.
    bool Intersects(const Vector3& center, float radius) const;

private:
    Vector4 planes_[6];  // xyz the inward normal (unit), w the offset
    int count_ = 0;
};

}  // namespace engine
