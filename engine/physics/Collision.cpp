// Exact shape tests: distances, overlaps, rays and penetration. Sections, in order:
//   helpers         local frames, the box separating-axis test, the ray-sphere root
//   closest points  segment to segment and segment to box
//   overlaps        the gap between two shapes and Overlaps
//   rays            RaycastShape for spheres, capsules and boxes
//   penetration     how far and along which normal a body sits inside another
#include "engine/physics/Collision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine::physics {

// ---- helpers ------------------------------------------------------------------------------------

namespace {

constexpr double kTiny = 1e-12;

Vec3d ToLocal(const Shape& box, const Vec3d& p) {
    const Vec3d d = p - box.p0;
    return {d.Dot(box.axis[0]), d.Dot(box.axis[1]), d.Dot(box.axis[2])};
}

Vec3d ToWorldDir(const Shape& box, const Vec3d& v) { return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z; }

double Excess(double u, double h) { return u > h ? u - h : (u < -h ? u + h : 0.0); }

// Separating-axis test of two boxes. Returns the smallest overlap along the tested axes
// (negative: the largest gap) and the axis, oriented from b towards a.
double BoxBoxOverlap(const Shape& a, const Shape& b, Vec3d& axisOut) {
    const Vec3d t = a.p0 - b.p0;
    double best = std::numeric_limits<double>::infinity();
    double worstGap = -std::numeric_limits<double>::infinity();
    Vec3d bestAxis{0, 1, 0}, gapAxis{0, 1, 0};
    auto test = [&](Vec3d l) {
        const double len = l.Length();
        if (len < 1e-9) return;
        l = l / len;
        double ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(a.axis[i].Dot(l));
            rb += b.half[i] * std::abs(b.axis[i].Dot(l));
        }
        const double dist = t.Dot(l);
        const double overlap = ra + rb - std::abs(dist);
        const Vec3d oriented = dist < 0 ? -l : l;
        if (overlap < best) {
            best = overlap;
            bestAxis = oriented;
        }
        if (-overlap > worstGap) {
            worstGap = -overlap;
            gapAxis = oriented;
        }
    };
    for (int i = 0; i < 3; ++i) test(a.axis[i]);
    for (int i = 0; i < 3; ++i) test(b.axis[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) test(a.axis[i].Cross(b.axis[j]));
    axisOut = best >= 0 ? bestAxis : gapAxis;
    return best;
}

bool RaySphere(const Vec3d& c, double r, const Vec3d& o, const Vec3d& d, double& t) {
    const Vec3d oc = o - c;
    const double b = oc.Dot(d);
    const double cc = oc.SqrLength() - r * r;
    const double h = b * b - cc;
    if (h < 0) return false;
    const double s = std::sqrt(h);
    double t0 = -b - s;
    if (-b + s < 0) return false;  // behind the origin
    t = std::max(t0, 0.0);
    return true;
}

}  // namespace

// ---- closest points -----------------------------------------------------------------------------

namespace {

// Closest point of segment [a, a + d] to p, as the segment parameter.
double ClosestParam(const Vec3d& a, const Vec3d& d, double dd, const Vec3d& p) {
    return dd <= kTiny ? 0.0 : std::clamp((p - a).Dot(d) / dd, 0.0, 1.0);
}

}  // namespace

double ClosestSegmentSegment(const Vec3d& p0, const Vec3d& p1, const Vec3d& q0, const Vec3d& q1, Vec3d& onP,
                             Vec3d& onQ) {
    const Vec3d d1 = p1 - p0, d2 = q1 - q0;
    const double a = d1.SqrLength(), e = d2.SqrLength();
    double bestSq = std::numeric_limits<double>::infinity();
    auto consider = [&](double s, double t) {
        const Vec3d cp = p0 + d1 * s, cq = q0 + d2 * t;
        const double sq = (cp - cq).SqrLength();
        if (sq < bestSq) {
            bestSq = sq;
            onP = cp;
            onQ = cq;
        }
    };
    // The squared distance is a convex quadratic over the unit square of (s, t): its minimum is
    // the interior stationary point or lies on an edge, where it is a point-segment distance.
    // Each candidate's distance is measured directly, so an ill-conditioned stationary point
    // (nearly parallel segments) only costs accuracy along the direction where the distance
    // barely changes.
    consider(0, ClosestParam(q0, d2, e, p0));
    consider(1, ClosestParam(q0, d2, e, p1));
    consider(ClosestParam(p0, d1, a, q0), 0);
    consider(ClosestParam(p0, d1, a, q1), 1);
    if (a > kTiny && e > kTiny) {
        const Vec3d r = p0 - q0;
        const double b = d1.Dot(d2), c = d1.Dot(r), f = d2.Dot(r);
        const double denom = a * e - b * b;
        if (denom > 0) {
            const double s = std::clamp((b * f - c * e) / denom, 0.0, 1.0);
            const double t = ClosestParam(q0, d2, e, p0 + d1 * s);
            consider(ClosestParam(p0, d1, a, q0 + d2 * t), t);
        }
    }
    return bestSq;
}

double ClosestSegmentBox(const Vec3d& a, const Vec3d& b, const Shape& box, Vec3d& onSegment, Vec3d& onBox) {
    // The squared distance from a point of the segment to the box is a convex, piecewise
    // quadratic function of the segment parameter; its pieces change where a coordinate
    // crosses a face plane. Minimising each piece exactly gives the exact closest point.
    const Vec3d al = ToLocal(box, a);
    const Vec3d dl = ToLocal(box, b) - al;
    const Vec3d& h = box.half;
    auto f = [&](double t) {
        double s = 0;
        for (int i = 0; i < 3; ++i) {
            const double e = Excess(al[i] + t * dl[i], h[i]);
            s += e * e;
        }
        return s;
    };
    std::array<double, 8> ts{};
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (dl[i] == 0) continue;
        for (double side : {-1.0, 1.0}) {
            const double t = (side * h[i] - al[i]) / dl[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    std::sort(ts.begin(), ts.begin() + n);
    double bestT = 0, best = f(0);
    if (const double v = f(1); v < best) {
        best = v;
        bestT = 1;
    }
    for (int k = 0; k + 1 < n && best > 0; ++k) {
        const double t0 = ts[k], t1 = ts[k + 1];
        if (t1 <= t0) continue;
        const double m = 0.5 * (t0 + t1);
        double A = 0, B = 0;
        for (int i = 0; i < 3; ++i) {
            const double u = al[i] + m * dl[i];
            double c;
            if (u > h[i])
                c = al[i] - h[i];
            else if (u < -h[i])
                c = al[i] + h[i];
            else
                continue;
            A += dl[i] * dl[i];
            B += 2 * c * dl[i];
        }
        const double t = A > 0 ? std::clamp(-B / (2 * A), t0, t1) : t0;
        if (const double v = f(t); v < best) {
            best = v;
            bestT = t;
        }
    }
    onSegment = a + (b - a) * bestT;
    const Vec3d pl = ToLocal(box, onSegment);
    Vec3d q;
    for (int i = 0; i < 3; ++i) q[i] = std::clamp(pl[i], -h[i], h[i]);
    onBox = box.p0 + ToWorldDir(box, q);
    return best;
}

// ---- overlaps -----------------------------------------------------------------------------------

double Gap(const Shape& a, const Shape& b) {
    Vec3d pa, pb;
    if (a.rounded() && b.rounded()) {
        const double d = std::sqrt(ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, pa, pb));
        return std::max(0.0, d - a.radius - b.radius);
    }
    if (a.rounded() || b.rounded()) {
        const Shape& r = a.rounded() ? a : b;
        const Shape& box = a.rounded() ? b : a;
        const double d = std::sqrt(ClosestSegmentBox(r.p0, r.p1, box, pa, pb));
        return std::max(0.0, d - r.radius);
    }
    Vec3d axis;
    return std::max(0.0, -BoxBoxOverlap(a, b, axis));
}

bool Overlaps(const Shape& a, const Shape& b) { return Gap(a, b) <= kContactTolerance; }

// ---- rays ---------------------------------------------------------------------------------------

bool RaycastShape(const Shape& s, const Vec3d& o, const Vec3d& d, double maxDistance, ShapeRayHit& hit) {
    if (!IsFinite(o) || !IsFinite(d) || std::isnan(maxDistance) || !s.IsFinite()) return false;
    if (s.type == ShapeType::Box) {
        const Vec3d ol = ToLocal(s, o);
        const Vec3d dl{d.Dot(s.axis[0]), d.Dot(s.axis[1]), d.Dot(s.axis[2])};
        bool inside = true;
        for (int i = 0; i < 3; ++i) inside = inside && std::abs(ol[i]) < s.half[i] - kContactTolerance;
        if (inside) return false;
        double tEnter = -std::numeric_limits<double>::infinity();
        double tExit = std::numeric_limits<double>::infinity();
        int axis = -1;
        double sign = 1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(dl[i]) < 1e-300) {
                if (std::abs(ol[i]) > s.half[i]) return false;
                continue;
            }
            double t1 = (-s.half[i] - ol[i]) / dl[i];
            double t2 = (s.half[i] - ol[i]) / dl[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tEnter) {
                tEnter = t1;
                axis = i;
                sign = dl[i] > 0 ? -1 : 1;
            }
            tExit = std::min(tExit, t2);
            if (tEnter > tExit) return false;
        }
        if (tExit < 0) return false;
        const double t = std::max(tEnter, 0.0);
        if (t > maxDistance) return false;
        if (tEnter <= 0) {
            // The origin lies on the surface: the normal is the outward normal of the face it
            // lies on (the face plane it is least inside of), whichever way the ray runs.
            double bestExcess = -std::numeric_limits<double>::infinity();
            for (int i = 0; i < 3; ++i) {
                const double excess = std::abs(ol[i]) - s.half[i];
                if (excess > bestExcess) {
                    bestExcess = excess;
                    axis = i;
                    sign = ol[i] >= 0 ? 1 : -1;
                }
            }
        }
        hit.distance = t;
        hit.point = o + d * t;
        hit.normal = s.axis[axis] * sign;
        return true;
    }

    // Rounded shape: the union of the two end spheres and the cylinder between them. With the
    // origin outside, the first entry into the union is the first entry into any part.
    Vec3d onSeg, unused;
    const double fromAxis = std::sqrt(ClosestSegmentSegment(o, o, s.p0, s.p1, unused, onSeg));
    if (fromAxis < s.radius - kContactTolerance) return false;
    if (fromAxis <= s.radius + kContactTolerance) {
        // On the surface: a hit at 0 whichever way the ray runs, as for boxes.
        hit.distance = 0;
        hit.point = o;
        hit.normal = (o - onSeg).Normalized();
        if (hit.normal.SqrLength() == 0) hit.normal = -d;
        return true;
    }
    double best = std::numeric_limits<double>::infinity();
    Vec3d bestCentre;
    double t;
    if (RaySphere(s.p0, s.radius, o, d, t) && t < best) {
        best = t;
        bestCentre = s.p0;
    }
    if (s.type == ShapeType::Capsule) {
        if (RaySphere(s.p1, s.radius, o, d, t) && t < best) {
            best = t;
            bestCentre = s.p1;
        }
        const Vec3d ba = s.p1 - s.p0, oa = o - s.p0;
        const double baba = ba.SqrLength(), bard = ba.Dot(d), baoa = ba.Dot(oa);
        const double a = baba - bard * bard;
        if (baba > kTiny && a > kTiny * baba) {
            const double b = baba * d.Dot(oa) - baoa * bard;
            const double c = baba * oa.SqrLength() - baoa * baoa - s.radius * s.radius * baba;
            const double h = b * b - a * c;
            if (h >= 0) {
                const double sq = std::sqrt(h);
                if ((-b + sq) / a >= 0) {
                    const double tc = std::max((-b - sq) / a, 0.0);
                    const double y = baoa + tc * bard;
                    if (y > 0 && y < baba && tc < best) {
                        best = tc;
                        bestCentre = s.p0 + ba * (y / baba);
                    }
                }
            }
        }
    }
    if (best == std::numeric_limits<double>::infinity() || best > maxDistance) return false;
    hit.distance = best;
    hit.point = o + d * best;
    hit.normal = (hit.point - bestCentre).Normalized();
    if (hit.normal.SqrLength() == 0) hit.normal = -d;
    return true;
}

// ---- penetration --------------------------------------------------------------------------------

bool Penetration(const Shape& body, const Shape& other, Vec3d& normal, double& depth) {
    if (body.rounded() && other.rounded()) {
        Vec3d pb, po;
        const double d = std::sqrt(ClosestSegmentSegment(body.p0, body.p1, other.p0, other.p1, pb, po));
        depth = body.radius + other.radius - d;
        if (depth <= kContactTolerance) return false;
        if (d > kTiny) {
            normal = (pb - po) / d;
        } else {
            // Crossing axes: push perpendicular to both, or straight up when they are parallel.
            normal = (body.p1 - body.p0).Cross(other.p1 - other.p0).Normalized();
            if (normal.SqrLength() == 0) normal = {0, 1, 0};
        }
        return true;
    }
    if (body.rounded()) {
        Vec3d ps, pq;
        const double d = std::sqrt(ClosestSegmentBox(body.p0, body.p1, other, ps, pq));
        if (d > kTiny) {
            depth = body.radius - d;
            if (depth <= kContactTolerance) return false;
            normal = (ps - pq) / d;
            return true;
        }
        // The segment reaches into the box: leave through the face that needs the least travel.
        const Vec3d a = ToLocal(other, body.p0), b = ToLocal(other, body.p1);
        depth = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i) {
            const double up = other.half[i] - std::min(a[i], b[i]) + body.radius;
            const double down = std::max(a[i], b[i]) + other.half[i] + body.radius;
            if (up < depth) {
                depth = up;
                normal = other.axis[i];
            }
            if (down < depth) {
                depth = down;
                normal = -other.axis[i];
            }
        }
        return true;
    }
    if (other.rounded()) {
        if (!Penetration(other, body, normal, depth)) return false;
        normal = -normal;
        return true;
    }
    Vec3d axis;
    depth = BoxBoxOverlap(body, other, axis);
    if (depth <= kContactTolerance) return false;
    normal = axis;
    return true;
}

}  // namespace engine::physics
