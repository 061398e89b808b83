/*
 * Checks the 4x4 matrix type against values worked out by hand and against glm. One test fixes how
 * elements are stored, the next builds transforms from position, rotation and scale and undoes
 * them, and the last follows points from world space through view and projection into the OpenGL
 * clip cube. Results that carry rounding go mainly through the two ExpectNear overloads. The tests
 * share no state, so their order does not matter.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i << "\n" << a << b;
}
}  // namespace

TEST(Matrix4x4, LayoutIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate(Vector3(1, 2, 3));
    // Element (row, column) sits at m[column * 4 + row], so the x translation at (0, 3) is m[12].
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(Matrix4x4(), Matrix4x4::identity());
    // glm agrees on layout both ways.
    const glm::mat4 g = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    EXPECT_EQ(Matrix4x4(g), t);
    EXPECT_EQ(Matrix4x4::FromGlm(t.ToGlm()), t);
    EXPECT_EQ(t.transpose().GetRow(3), Vector4(1, 2, 3, 1));
    Matrix4x4 s;
    s.SetColumn(1, Vector4(5, 6, 7, 8));
    EXPECT_EQ(s(2, 1), 7.0f);
}

TEST(Matrix4x4, TRSAndInverse) {
    const struct {
        Vector3 pos;
        Vector3 euler;
        Vector3 scale;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
        {{-5, 0.5f, 9}, {30, -45, 10}, {2, 3, 0.5f}},
        {{0.025f, 0, -0.1f}, {0, 180, 0}, {-1, 1, 1}},
    };
    const Vector3 p(0.3f, -1.2f, 2.0f);
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
        // Scale acts first, then rotation, then translation. In the second case yaw 90 turns (0.3,
        // -1.2, 2) into (2, -1.2, -0.3), and adding (1, 2, 3) gives (3, 0.8, 2.7).
        ExpectNear(m.MultiplyPoint3x4(p), c.pos + q * Vector3::Scale(c.scale, p));
        // A TRS matrix has bottom row (0, 0, 0, 1), so the divide by w in MultiplyPoint changes
        // nothing here.
        ExpectNear(m.MultiplyPoint(p), m.MultiplyPoint3x4(p));
        ExpectNear(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p));
        ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
        ExpectNear(m * m.inverse(), Matrix4x4::identity());
        ExpectNear(m, Matrix4x4::Translate(c.pos) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale));
        ExpectNear(m.GetPosition(), c.pos);
        // Column lengths alone would report +1 for the mirrored last case; the sign has to come
        // back on x.
        ExpectNear(m.lossyScale(), c.scale);
        // A mirrored matrix is not a pure rotation, so the angle is compared only for positive x
        // scale.
        if (c.scale.x > 0) {
            EXPECT_NEAR(Quaternion::Angle(m.rotation(), q), 0.0f, 0.1f);
        }
    }
    // Flattening y makes the matrix singular, and the expected inverse is then the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, CameraSpaceMapsLeftHandedViewToGlClip) {
    // Camera at (0, 1, -10) looking along +z; near 1, far 100.
    const Matrix4x4 camera = Matrix4x4::TRS(Vector3(0, 1, -10), Quaternion::identity(), Vector3::one());
    // The projection looks down -z as in OpenGL, so the view must turn the engine's +z ahead into
    // -z.
    const Matrix4x4 view = Matrix4x4::WorldToCameraGL(camera);
    const Matrix4x4 proj = Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f);
    const Matrix4x4 vp = proj * view;
    ExpectNear(vp.MultiplyPoint(Vector3(0, 1, -9)), Vector3(0, 0, -1));  // on the near plane
    ExpectNear(vp.MultiplyPoint(Vector3(0, 1, 90)), Vector3(0, 0, 1));   // on the far plane
    // +x stays right and +y stays up on screen; a 90 degree frustum edge lands on 1.
    ExpectNear(vp.MultiplyPoint(Vector3(5, 1, -5)), Vector3(1, 0, vp.MultiplyPoint(Vector3(0, 1, -5)).z));
    // The point is 2 above the camera at depth 10, so y comes out near 0.2.
    EXPECT_GT(vp.MultiplyPoint(Vector3(0, 3, 0)).y, 0.0f);
    // A camera turned to look along +x sees +x ahead.
    const Matrix4x4 turned = Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(0, 90, 0), Vector3::one());
    const Vector3 ahead = (proj * Matrix4x4::WorldToCameraGL(turned)).MultiplyPoint(Vector3(50, 0, 0));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    // Ortho: the box corners reach the clip cube corners.
    const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10);
    ExpectNear((ortho * Matrix4x4::WorldToCameraGL(Matrix4x4::identity())).MultiplyPoint(Vector3(2, 1, 10)),
               Vector3(1, 1, 1));
    // Same as glm's; degenerate frustums (a minimised window) give the zero matrix, not a crash.
    ExpectNear(proj, Matrix4x4(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f)));
    ExpectNear(ortho, Matrix4x4(glm::ortho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f)));
    EXPECT_EQ(Matrix4x4::Perspective(60.0f, 0.0f, 0.3f, 1000.0f), Matrix4x4::zero());
    EXPECT_EQ(Matrix4x4::Ortho(0, 0, -1, 1, 0.1f, 10), Matrix4x4::zero());
    // LookAt places an object at from with +z towards to.
    const Matrix4x4 look = Matrix4x4::LookAt(Vector3(1, 0, 0), Vector3(1, 0, 5));
    ExpectNear(look.MultiplyPoint3x4(Vector3::forward()), Vector3(1, 0, 1));
}
