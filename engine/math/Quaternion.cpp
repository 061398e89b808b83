/*
 * Builds, blends and reads back rotations held as four floats. Building from angles, axes or
 * direction pairs gives a quaternion of about unit length, and falls back to the identity when the
 * input holds no usable direction. LookRotation hands over to FromToRotation when its up hint is
 * of no use, and RotateTowards measures with Angle before it steps with SlerpUnclamped. Blending
 * expects unit inputs, takes the shorter way round and normalizes its result. Trigonometry that
 * feeds several products runs in double and is narrowed to float last.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {

// Unit axis perpendicular to the unit vector n for half turns: world up where that works, so
// turning forward into back is a turn about y.
Vector3 HalfTurnAxis(const Vector3& n) {
    Vector3 axis = Vector3::ProjectOnPlane(Vector3::up(), n);
    // When n is within about 0.001 of straight up or down, projecting up leaves almost nothing to
    // normalize. Right is then nearly perpendicular to n, so its projection keeps its length.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::right(), n);
    return axis.normalized();
}

// Rotation whose columns are the unit basis vectors right, up, forward.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const double m00 = r.x, m01 = u.x, m02 = f.x;
    const double m10 = r.y, m11 = u.y, m12 = f.y;
    const double m20 = r.z, m21 = u.z, m22 = f.z;
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    // Each branch solves first for a component that is sure to be large and divides by it, which
    // keeps rounding errors small. A positive trace means w is above 0.5. The identity has trace
    // 3, so s = 0.25 and w = 1.
    if (trace > 0.0) {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        qw = 0.25 / s;
        qx = (m21 - m12) * s;
        qy = (m02 - m20) * s;
        qz = (m10 - m01) * s;
    } else if (m00 > m11 && m00 > m22) {
        // With the trace at or below zero, x, y or z is at least 0.5 in size; the largest diagonal
        // entry tells which. Here s is four times that component.
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        // A half turn about y has the diagonal (-1, 1, -1): s = 4, so y = 1 and w = 0.
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion::Normalize(
        Quaternion(static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)));
}

// Brings an angle into [0, 360), for example -90 to 270.
float WrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    // A tiny negative angle such as -1e-10 becomes just under 360 in double but rounds to 360.0f,
    // which would break the half-open range.
    if (f >= 360.0f) f = 0.0f;
    return f;
}

}  // namespace

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            throw std::out_of_range("Invalid Quaternion index!");
    }
}

// Shares the range check of the non-const overload. The result is returned by value, so nothing is
// written through the cast.
float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // Degrees to radians and halved in one factor, since a quaternion stores half angles. Euler(0,
    // 90, 0) gives y = w = 0.7071.
    const double hx = ex * (std::numbers::pi / 360.0), hy = ey * (std::numbers::pi / 360.0),
                 hz = ez * (std::numbers::pi / 360.0);
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz expanded.
    const double qx = cy * sx * cz + sy * cx * sz;
    const double qy = sy * cx * cz - cy * sx * sz;
    const double qz = cy * cx * sz - sy * sx * cz;
    const double qw = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix R = Ry * Rx * Rz; read the angles back from its entries.
    double qx = x, qy = y, qz = z, qw = w;
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    // All four components near zero describe no rotation, and dividing by n would spoil every
    // angle.
    if (n < 1e-12) return Vector3::zero();
    qx /= n;
    qy /= n;
    qz /= n;
    qw /= n;
    const double r02 = 2.0 * (qx * qz + qw * qy);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double r12 = 2.0 * (qy * qz - qw * qx);
    const double r10 = 2.0 * (qx * qy + qw * qz);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r20 = 2.0 * (qx * qz - qw * qy);
    // Length of the part of the forward column that lies in the xz plane. It is never negative, so
    // atan2 keeps x within -90 to 90.
    const double cosX = std::sqrt(r02 * r02 + r22 * r22);
    const double ax = std::atan2(-r12, cosX);
    double ay, az;
    if (cosX > 1e-6) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis; give it all to y.
        ay = std::atan2(-r20, r00);
        // At x = 90 only y - z can be recovered, at x = -90 only y + z. Euler(90, 50, 20)
        // therefore reads back as about (90, 30, 0), which is the same rotation.
        az = 0.0;
    }
    const double k = 180.0 / std::numbers::pi;
    return {WrapDegrees(ax * k), WrapDegrees(ay * k), WrapDegrees(az * k)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    // normalized() returns exactly zero for an axis too short to have a direction.
    if (n.sqrMagnitude() == 0.0f) return identity();
    const double half = angle * (std::numbers::pi / 360.0);
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // q and -q are the same rotation. Picking the one with w >= 0 keeps the angle within 180: 270
    // degrees about y comes out as 90 about -y.
    if (q.w < 0.0f) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    // s is the sine of the half angle. Near zero rotation the axis is undefined, so right stands
    // in and the division is skipped.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // The order of the cross product sets the handedness: up x forward gives right. It is zero
    // when upwards is zero or parallel to f, and then the shortest turn from +z is used.
    const Vector3 r = Vector3::Cross(upwards, f).normalized();
    if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    const Vector3 a = fromDirection.normalized();
    const Vector3 b = toDirection.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    const float dot = Vector3::Dot(a, b);
    if (dot > 1.0f - 1e-6f) return identity();
    // For opposite directions both the cross product and 1 + dot vanish, so a half turn (w = 0)
    // about a chosen perpendicular replaces the general formula.
    if (dot < -1.0f + 1e-6f) {
        const Vector3 axis = HalfTurnAxis(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
    // quaternion up to a scale that Normalize removes. At 90 degrees both are 1, giving 0.7071
    // each.
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + dot));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Avoids dividing by zero; Angle reports 0 for gaps below roughly 0.16 degrees, so the last
    // small step lands exactly on to.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit gives a negative t and
    // turns away from to.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, and the cap at 1 keeps acos in its domain after
    // rounding.
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    double dot = Dot(a, b);
    double sign = 1.0;
    // Take the short way round.
    if (dot < 0.0) {
        dot = -dot;
        sign = -1.0;
    }
    double wa, wb;
    // For nearly equal rotations sinTheta approaches zero, so plain linear weights are used. This
    // also keeps a dot rounded above 1 away from acos.
    if (dot > 0.9999) {
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(dot);
        const double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    return Normalize(Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                                static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Flipping b when the dot is negative blends along the shorter arc, as in SlerpUnclamped.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Normalize(Quaternion(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                                a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return {-q.x, -q.y, -q.z, q.w};
    // Dividing by the squared length makes this a true inverse for non-unit quaternions too; for
    // unit ones it is just the conjugate.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float mag = std::sqrt(Dot(q, q));
    // The finite test also catches NaN and infinite components, so they turn into the identity and
    // do not spread.
    if (mag < Mathf::Epsilon || !std::isfinite(mag)) return identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

std::string Quaternion::ToString() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
    return buf;
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3 u(q.x, q.y, q.z);
    // Expects a unit q; there is no normalization here, so another length would distort the
    // result.
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) { return os << q.ToString(); }

}  // namespace engine
