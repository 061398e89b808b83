/*
 * Builds, combines and applies 4x4 transforms for column vectors. The array is column-major, so
 * the element at a row and column is m[column * 4 + row] and the translation sits in m[12] to
 * m[14]. TRS builds object transforms, WorldToCameraGL turns a camera's transform into a view
 * matrix, and Perspective or Ortho then maps view space to clip space. Determinant, inverse and
 * transpose are handed to glm. Singular or degenerate input gives the zero matrix, not an error,
 * so callers that care must test for it.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace engine {

Matrix4x4::Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3) {
    SetColumn(0, c0);
    SetColumn(1, c1);
    SetColumn(2, c2);
    SetColumn(3, c3);
}

// glm stores column-major too, so the floats copy straight across.
Matrix4x4::Matrix4x4(const glm::mat4& g) { std::memcpy(m, glm::value_ptr(g), sizeof m); }

glm::mat4 Matrix4x4::ToGlm() const { return glm::make_mat4(m); }

Matrix4x4 Matrix4x4::zero() {
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    return r;
}

float& Matrix4x4::operator[](int index) {
    if (index < 0 || index >= 16) throw std::out_of_range("Invalid matrix index!");
    return m[index];
}

// The cast only reuses the index check; the element is read and returned by value.
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

static void CheckIndex(int index) {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid matrix index!");
}

Vector4 Matrix4x4::GetColumn(int i) const {
    CheckIndex(i);
    return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int i) const {
    CheckIndex(i);
    // A row is spread through the array with a stride of 4, while a column is four neighbouring
    // floats.
    return {m[i], m[4 + i], m[8 + i], m[12 + i]};
}

void Matrix4x4::SetColumn(int i, const Vector4& c) {
    CheckIndex(i);
    m[i * 4] = c.x;
    m[i * 4 + 1] = c.y;
    m[i * 4 + 2] = c.z;
    m[i * 4 + 3] = c.w;
}

void Matrix4x4::SetRow(int i, const Vector4& r) {
    CheckIndex(i);
    m[i] = r.x;
    m[4 + i] = r.y;
    m[8 + i] = r.z;
    m[12 + i] = r.w;
}

Quaternion Matrix4x4::rotation() const {
    // Reads only the Z column as forward and the Y column as up. The X column is ignored, so a
    // mirrored X axis doesn't show in the result; lossyScale reports it as a negative x.
    return Quaternion::LookRotation(Vector3(m[8], m[9], m[10]), Vector3(m[4], m[5], m[6]));
}

Vector3 Matrix4x4::lossyScale() const {
    const Vector3 sx(m[0], m[1], m[2]);
    const Vector3 sy(m[4], m[5], m[6]);
    const Vector3 sz(m[8], m[9], m[10]);
    // A negative triple product means the axes are mirrored. Lengths can't tell which axis was
    // flipped, so the sign goes on x: Scale(1, -2, 1) reads back as (-1, 2, 1), and two flips read
    // back as none.
    const float sign = Vector3::Dot(Vector3::Cross(sx, sy), sz) < 0.0f ? -1.0f : 1.0f;
    return {sign * sx.magnitude(), sy.magnitude(), sz.magnitude()};
}

bool Matrix4x4::isIdentity() const { return *this == identity(); }

float Matrix4x4::determinant() const { return glm::determinant(ToGlm()); }

Matrix4x4 Matrix4x4::inverse() const {
    const glm::mat4 g = ToGlm();
    const float det = glm::determinant(g);
    // Tests for exactly zero, so a nearly singular matrix is still inverted and can give very
    // large values.
    if (det == 0.0f || !std::isfinite(det)) return zero();
    return Matrix4x4(glm::inverse(g));
}

Matrix4x4 Matrix4x4::transpose() const { return Matrix4x4(glm::transpose(ToGlm())); }

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
    Matrix4x4 r = Rotate(q);
    // Scaling the columns of the rotation equals multiplying by a scale matrix on the right, so a
    // point is scaled, then rotated, then moved. The translation is written after the loop and
    // stays unscaled.
    for (int i = 0; i < 4; ++i) {
        r.m[i] *= s.x;
        r.m[4 + i] *= s.y;
        r.m[8 + i] *= s.z;
    }
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    // Only the translation is written, so this relies on the default constructor producing
    // identity, as do Scale, Rotate and Ortho.
    Matrix4x4 r;
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // Expects a unit quaternion and doesn't normalise it; another length distorts the result. For
    // 90 degrees about Z, z and w are about 0.707, so zz and wz are 1 and the X axis maps to Y.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r(0, 0) = 1.0f - (yy + zz);
    r(1, 0) = xy + wz;
    r(2, 0) = xz - wy;
    r(0, 1) = xy - wz;
    r(1, 1) = 1.0f - (xx + zz);
    r(2, 1) = yz + wx;
    r(0, 2) = xz + wy;
    r(1, 2) = yz - wx;
    r(2, 2) = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    // This places an object at from, turned towards to. It is a local-to-world transform, not a
    // view matrix; pass it through WorldToCameraGL to get one.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

// Both projections are written out rather than taken from glm: glm asserts on a zero aspect,
// which a minimised window produces. A degenerate frustum gives the zero matrix (draws nothing).
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    const float tanHalf = std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    if (aspect == 0.0f || tanHalf == 0.0f || zNear == zFar || !std::isfinite(tanHalf)) return zero();
    const float f = 1.0f / tanHalf;
    Matrix4x4 r = zero();
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // Depth ends up in -1..1 for a view looking down -Z. With zNear = 1 and zFar = 3 these entries
    // are -2 and -3: z = -1 gives -1 with w = 1, and z = -3 gives 3 with w = 3, so 1 after the
    // divide.
    r(2, 2) = -(zFar + zNear) / (zFar - zNear);
    r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    // Copies -z into w, which makes the later divide shrink distant points.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (left == right || bottom == top || zNear == zFar) return zero();
    Matrix4x4 r;
    // Each axis is scaled and then shifted onto -1..1: left = 0 and right = 800 give 0.0025 and
    // -1, so x = 800 lands on 1. The bottom row is untouched, so w stays 1.
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::WorldToCameraGL(const Matrix4x4& cameraLocalToWorld) {
    // Object transforms here face +Z, while the projections above expect the view to look down -Z.
    // The flip must come after the inverse, so it stands on the left: a point 5 units ahead of an
    // unscaled camera gets z = -5.
    return Scale(Vector3(1.0f, 1.0f, -1.0f)) * cameraLocalToWorld.inverse();
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 r(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
              m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A point on the camera plane has no projection; leave it undivided instead of infinite.
    if (w != 0.0f) r /= w;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    // Leaves out the bottom row and the divide, so it matches MultiplyPoint only when that row is
    // (0, 0, 0, 1). Use the other one for projections.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    // Translation is left out because a direction has no position. Scale still applies, so a unit
    // vector may come back with another length.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

std::string Matrix4x4::ToString() const {
    std::string out;
    char buf[128];
    for (int row = 0; row < 4; ++row) {
        std::snprintf(buf, sizeof buf, "%.5f\t%.5f\t%.5f\t%.5f\n", (*this)(row, 0), (*this)(row, 1), (*this)(row, 2),
                      (*this)(row, 3));
        out += buf;
    }
    return out;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
    return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat) { return os << mat.ToString(); }

}  // namespace engine
