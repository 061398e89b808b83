/*
 * Implements 3D vector operations, from lengths and projections to stepping and smoothing over
 * time. Turning between directions separates length from direction: the length is interpolated or
 * stepped as a number, and the unit direction is rotated through Quaternion::AngleAxis. Parallel,
 * opposite and near-zero inputs have no usable rotation axis, so they take their own paths before
 * the general formula. SmoothDamp relies on a velocity that the caller keeps between calls.
 */
#include "engine/math/Vector3.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector4.h"

namespace engine {

// w is dropped without dividing by it, so a projective point needs its divide beforehand.
Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

float& Vector3::operator[](int index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw std::out_of_range("Invalid Vector3 index!");
    }
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero();
}

std::string Vector3::ToString() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

namespace {

// Any unit vector perpendicular to n (n unit length).
Vector3 AnyPerpendicular(const Vector3& n) {
    // Crossing with a nearly parallel axis would give almost zero, so right is used only while n
    // is well away from the x axis. For n = (0, 0, 1) the result is (0, 1, 0).
    const Vector3 other = std::fabs(n.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(n, other).normalized();
}

// Steps a number towards to without passing it: from 5 to 2 with a limit of 1 gives 4.
float ClampedMove(float from, float to, float maxDelta) {
    const float delta = to - from;
    return delta > 0.0f ? from + Mathf::Min(delta, maxDelta) : from - Mathf::Min(-delta, maxDelta);
}

}  // namespace

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float magA = a.magnitude();
    const float magB = b.magnitude();
    // A near-zero vector has no direction to rotate, so the blend is a straight line.
    if (magA < 1e-5f || magB < 1e-5f) return LerpUnclamped(a, b, t);
    const Vector3 na = a / magA;
    const Vector3 nb = b / magB;
    const float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    const float length = Mathf::LerpUnclamped(magA, magB, t);
    // Nearly parallel directions have a cross product too short to give an axis, and over such a
    // small angle the linear blend is close enough.
    if (dot > 1.0f - 1e-6f) return LerpUnclamped(na, nb, t).normalized() * length;
    // Opposite directions leave the turning plane open, so a perpendicular is picked; the path is
    // then one of many equally short ones.
    const Vector3 axis = dot < -1.0f + 1e-6f ? AnyPerpendicular(na) : Cross(na, nb).normalized();
    const float angle = std::acos(dot) * t;
    // From (2, 0, 0) to (0, 4, 0) at t = 0.5, the length is 3 and the turn 45 degrees, giving
    // about (2.12, 2.12, 0).
    return Quaternion::AngleAxis(angle * Mathf::Rad2Deg, axis) * na * length;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // Returning target itself gives an exact arrival. A negative delta skips the snap and moves
    // away.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + to / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float curMag = current.magnitude();
    const float tgtMag = target.magnitude();
    // Without two directions, or with no angle left below, only the length can change, so the step
    // becomes a straight move.
    if (curMag < 1e-5f || tgtMag < 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 curN = current / curMag;
    const Vector3 tgtN = target / tgtMag;
    const float dot = Dot(curN, tgtN);
    if (dot > 1.0f - 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    // Length and direction have separate limits: from (1, 0, 0) towards (0, 3, 0) with 0.5 radians
    // and 1 unit, the result has length 2 and is turned 0.5 radians.
    const float length = ClampedMove(curMag, tgtMag, maxMagnitudeDelta);
    Vector3 axis;
    float angle;
    if (dot < -1.0f + 1e-6f) {
        axis = AnyPerpendicular(curN);
        angle = Mathf::Min(maxRadiansDelta, Mathf::PI);
    } else {
        axis = Cross(curN, tgtN).normalized();
        // The cap at the remaining angle prevents turning past target. The two dot tests above
        // keep acos inside its domain without a clamp.
        angle = Mathf::Min(maxRadiansDelta, std::acos(dot));
    }
    return Quaternion::AngleAxis(angle * Mathf::Rad2Deg, axis) * curN * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // A paused frame moves nothing.
    if (!(deltaTime > 0.0f)) return current;
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sq = change.sqrMagnitude();
    // Limiting the distance the spring sees limits its speed; an infinite maxSpeed leaves change
    // as it is.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    target = current - change;
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    // Uses omega and temp from this step, and must run before the overshoot test, which may reset
    // the velocity to zero.
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = zero();
    }
    return output;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sq = Dot(planeNormal, planeNormal);
    if (sq < Mathf::Epsilon) return v;
    // Dividing by the squared length lets planeNormal have any length: (1, 2, 3) with normal (0,
    // 2, 0) gives (1, 0, 3).
    return v - planeNormal * (Dot(v, planeNormal) / sq);
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sq = Dot(onNormal, onNormal);
    // A normal with no length spans no line, so nothing projects onto it; ProjectOnPlane returns v
    // unchanged in the same case.
    if (sq < Mathf::Epsilon) return zero();
    return onNormal * (Dot(v, onNormal) / sq);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The angle is positive when the cross product points to the same side as axis: forward to
    // right about up gives +90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

// normal takes priority and keeps its direction, while tangent is bent to fit it. normal must be
// finished first, since the projection and the fallback both depend on it.
void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    if (normal == zero()) normal = forward();
    tangent = ProjectOnPlane(tangent, normal).normalized();
    // Reached when tangent was zero or parallel to normal, so the caller still gets a
    // perpendicular pair.
    if (tangent == zero()) tangent = AnyPerpendicular(normal);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) { return os << v.ToString(); }

}  // namespace engine
