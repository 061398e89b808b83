#include "engine/render/Frustum.h"

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"

using namespace engine;

namespace {

// A camera's projection times view, as the renderer builds it.
Matrix4x4 ViewProjection(const Matrix4x4& projection, const Vector3& position, const Quaternion& rotation) {
    return projection * Matrix4x4::WorldToCameraGL(Matrix4x4::TRS(position, rotation, Vector3::one()));
}

TEST(Frustum, SpheresAgainstPerspectiveAndOrthographicViews) {
    // Cameras at the origin looking along +z (square views, near 0.3, far 100), and one turned
    // to look along +x.
    const Matrix4x4 persp =
        ViewProjection(Matrix4x4::Perspective(60, 1, 0.3f, 100), Vector3::zero(), Quaternion::identity());
    const Matrix4x4 ortho =
        ViewProjection(Matrix4x4::Ortho(-5, 5, -5, 5, 0.3f, 100), Vector3::zero(), Quaternion::identity());
    const Matrix4x4 turned =
        ViewProjection(Matrix4x4::Perspective(60, 1, 0.3f, 100), Vector3::zero(), Quaternion::Euler(0, 90, 0));
    // A wide view: the same sphere beside the axis is in for it and out for the square one.
    const Matrix4x4 wide =
        ViewProjection(Matrix4x4::Perspective(60, 3, 0.3f, 100), Vector3::zero(), Quaternion::identity());
    struct Case {
        const char* what;
        const Matrix4x4& vp;
        Vector3 centre;
        float radius;
        bool in;
    } cases[] = {
        {"ahead", persp, {0, 0, 10}, 0.5f, true},
        {"behind", persp, {0, 0, -10}, 0.5f, false},
        {"beyond the far plane", persp, {0, 0, 200}, 1, false},
        {"between the camera and the near plane", persp, {0, 0, 0.1f}, 0.05f, false},
        // At distance 10 the left edge is 5.77 to the side; the plane leans by 30 degrees.
        {"left of the view", persp, {-8, 0, 10}, 1, false},
        {"across the left edge", persp, {-6.5f, 0, 10}, 1, true},
        {"above the view", persp, {0, 8, 10}, 1, false},
        {"round the camera", persp, {0, 0, -1}, 5, true},
        {"ortho: inside", ortho, {4.5f, 0, 10}, 0.2f, true},
        {"ortho: across the edge", ortho, {5.3f, 0, 10}, 0.5f, true},
        {"ortho: beside", ortho, {6, 0, 10}, 0.5f, false},
        {"ortho: far off but in the box", ortho, {0, -4, 90}, 0.1f, true},
        {"ortho: behind", ortho, {0, 0, -5}, 1, false},
        {"turned: along its view", turned, {10, 0, 0}, 0.5f, true},
        {"turned: where it looked before", turned, {0, 0, 10}, 0.5f, false},
        {"wide: beside the axis", wide, {-12, 0, 10}, 0.5f, true},
        {"square: beside the axis", persp, {-12, 0, 10}, 0.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Frustum(c.vp).Intersects(c.centre, c.radius), c.in) << c.what;
}

TEST(Frustum, DegenerateViewCullsNothing) {
    // A camera with near == far projects through the zero matrix.
    const Frustum f(Matrix4x4::Perspective(60, 1, 1, 1));
    EXPECT_TRUE(f.Intersects(Vector3(0, 0, 10), 1));
    EXPECT_TRUE(f.Intersects(Vector3(1e6f, -1e6f, -1e6f), 0));
}

}  // namespace
