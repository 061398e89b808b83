#pragma once
// 4x4 matrix, column-major like GL: m[col * 4 + row]; element (row, col) via operator().
// Points are column vectors: M * p; TRS = T * R * S.
//
// Cameras: world and camera space are left-handed with the camera looking along +z. GL clip
// space expects the camera to look along -z, so the view matrix is the inverse of the camera's
// local-to-world matrix followed by a z flip (WorldToCameraGL). Perspective and Ortho then
// produce the usual GL projection for that flipped view space.
#include <iosfwd>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Identity.
    constexpr Matrix4x4() = default;
    // From four columns.
    Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3);
    explicit Matrix4x4(const glm::mat4& g);

    static constexpr Matrix4x4 identity() { return Matrix4x4(); }
    static Matrix4x4 zero();
    glm::mat4 ToGlm() const;
    static Matrix4x4 FromGlm(const glm::mat4& g) { return Matrix4x4(g); }

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    // Flat column-major index 0..15; throws std::out_of_range outside.
    float& operator[](int index);
    float operator[](int index) const;

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation part of a TRS matrix (from its forward and up columns).
    Quaternion rotation() const;
    // Column lengths, negative x when the matrix mirrors.
    Vector3 lossyScale() const;
    bool isIdentity() const;
    float determinant() const;

    // Zero matrix when singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    static Matrix4x4 Inverse(const Matrix4x4& mat) { return mat.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& mat) { return mat.transpose(); }

    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
    void SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s) { *this = TRS(pos, q, s); }
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);
    // Local-to-world matrix of an object at from whose +z looks at to.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up());
    // GL projection (clip z in [-w, w]) for a view space looking along -z; the zero matrix when
    // the frustum is degenerate (zero aspect, near == far, ...).
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // View matrix for GL from a left-handed camera's local-to-world matrix (z flipped).
    static Matrix4x4 WorldToCameraGL(const Matrix4x4& cameraLocalToWorld);

    // Full transform with perspective divide.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: ignores the projective row.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Direction: ignores translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    std::string ToString() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
// Exact element-wise comparison.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat);

}  // namespace engine
