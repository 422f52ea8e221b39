/*
 * Converts rotations between quaternions, matrices, Euler angles, angle-axis pairs and direction
 * vectors, and blends between them. EulerAngles reads its result off the matrix from ToMatrix,
 * while LookRotation goes the other way and hands three perpendicular axes to FromBasis. The
 * clamped blends call the unclamped ones, and RotateTowards turns an angle into a blend factor for
 * SlerpUnclamped. Since q and -q are the same rotation, the blends and angle measurements choose
 * or ignore the sign so that they take the shorter way round.
 */
#include "engine/math/Quaternion.h"

#include <stdexcept>

namespace Engine {
namespace {

// The 3x3 rotation matrix of a unit quaternion, indexed m[row][column].
struct Rotation3 {
    float m[3][3];
};

// The formula holds only for a unit quaternion, as no length is divided out. Column 0 is where the
// x axis ends up, column 1 the y axis and column 2 the z axis.
Rotation3 ToMatrix(Quaternion q) {
    const float x2 = q.x * 2.0f;
    const float y2 = q.y * 2.0f;
    const float z2 = q.z * 2.0f;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    return {{{1.0f - (yy + zz), xy - wz, xz + wy},
             {xy + wz, 1.0f - (xx + zz), yz - wx},
             {xz - wy, yz + wx, 1.0f - (xx + yy)}}};
}

// The quaternion of an orthonormal basis (right, up, forward as matrix columns).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is large and divides by s, four times that
    // component, so the divisor stays well away from zero. A half turn about Y has diagonal (-1,
    // 1, -1) and trace -1, so the m11 branch runs with s = 4 and gives (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Degrees wrapped into [0, 360).
float WrapDegrees(float degrees) {
    // Corrects by one turn only, which is enough for the -180..180 that Atan2 yields. The second
    // test is still needed after the first: -0.00001 + 360 rounds to 360 as a float and must
    // become 0.
    if (degrees < 0.0f) degrees += 360.0f;
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees < 0.0f ? 0.0f : degrees;
}

Quaternion Scaled(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Sum(Quaternion a, Quaternion b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

}  // namespace

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index");
    }
}

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Vector3 Quaternion::EulerAngles() const {
    const Rotation3 r = ToMatrix(*this);
    // With the order Z, X, Y, row 1 of the matrix is (cos x * sin z, cos x * cos z, -sin x). The
    // clamp absorbs rounding, and cosX is a root and so not negative, which keeps x within
    // -90..90.
    const float sinX = Mathf::Clamp(-r.m[1][2], -1.0f, 1.0f);
    const float cosX = Mathf::Sqrt(r.m[1][0] * r.m[1][0] + r.m[1][1] * r.m[1][1]);
    float ex = Mathf::Atan2(sinX, cosX);
    float ey = 0.0f;
    float ez = 0.0f;
    // Both arguments of each Atan2 carry the factor cos x, which cancels while it is positive.
    // Near the vertical they all shrink to noise, so the other branches use row 0 instead.
    if (cosX > 0.0001f) {
        ey = Mathf::Atan2(r.m[0][2], r.m[2][2]);
        ez = Mathf::Atan2(r.m[1][0], r.m[1][1]);
    } else if (sinX > 0.0f) {
        // Looking straight down: only y - z is defined; put it all into y.
        ex = Mathf::PI * 0.5f;
        ey = Mathf::Atan2(r.m[0][1], r.m[0][0]);
    } else {
        // Looking straight up: only y + z is defined.
        ex = -Mathf::PI * 0.5f;
        ey = Mathf::Atan2(-r.m[0][1], r.m[0][0]);
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::Normalized() const {
    const float mag = Mathf::Sqrt(Dot(*this, *this));
    if (mag < Mathf::Epsilon) return Identity();
    return {x / mag, y / mag, z / mag, w / mag};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    // Negating all four components keeps the rotation but makes w non-negative, so the angle is at
    // most 180. For example, 270 degrees about X comes out as 90 degrees about -X.
    const Quaternion q = w < 0.0f ? Quaternion(-x, -y, -z, -w).Normalized() : Normalized();
    angle = 2.0f * Mathf::Acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // This is the sine of the half angle, which scales the axis inside x, y and z. Near zero the
    // axis is undefined, so a fixed one is returned.
    const float s = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    axis = s < 0.000001f ? Vector3::Right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    const float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    const float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx(Mathf::Sin(hx), 0.0f, 0.0f, Mathf::Cos(hx));
    const Quaternion qy(0.0f, Mathf::Sin(hy), 0.0f, Mathf::Cos(hy));
    const Quaternion qz(0.0f, 0.0f, Mathf::Sin(hz), Mathf::Cos(hz));
    // The rightmost factor acts first, so reordering this product would break the match with
    // EulerAngles.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const float mag = axis.Magnitude();
    if (mag <= 0.000001f) return Identity();
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length here normalises the axis: 90 degrees about (0, 2, 0) gives s = 0.354
    // and y = 0.707.
    const float s = Mathf::Sin(half) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, Mathf::Cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const float forwardMag = forward.Magnitude();
    if (forwardMag < Vector3::kEpsilon) return Identity();
    const Vector3 zAxis = forward / forwardMag;
    // up needs neither unit length nor a right angle to forward. The cross product drops its part
    // along forward, and yAxis is rebuilt below as the true perpendicular.
    Vector3 xAxis = Vector3::Cross(up, zAxis);
    const float rightMag = xAxis.Magnitude();
    if (rightMag < Vector3::kEpsilon) return FromToRotation(Vector3::Forward(), zAxis);
    xAxis = xAxis / rightMag;
    const Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
    return FromBasis(xAxis, yAxis, zAxis);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 f = from.Normalized();
    const Vector3 t = to.Normalized();
    if (f.SqrMagnitude() == 0.0f || t.SqrMagnitude() == 0.0f) return Identity();
    const float d = Vector3::Dot(f, t);
    if (d >= 1.0f - kEpsilon) return Identity();
    // Here the cross product and 1 + d both vanish, so the general formula at the end would have
    // nothing to normalise.
    if (d <= -1.0f + kEpsilon) {
        // Opposite directions: half a turn about any axis perpendicular to from.
        Vector3 axis = Vector3::Cross(Vector3::Right(), f);
        // Right gives no perpendicular when f lies along it, so Up takes its place.
        if (axis.SqrMagnitude() < 0.000001f) axis = Vector3::Cross(Vector3::Up(), f);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // The cross product has length sin(a) and 1 + d is 1 + cos(a), and their ratio is tan(a / 2),
    // so normalising yields the half-angle quaternion without trigonometry. At 90 degrees both are
    // 1 and become 0.707.
    const Vector3 c = Vector3::Cross(f, t);
    return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Rotations closer than
    // about 0.16 degrees count as equal.
    return dot > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        dot = -dot;
        b = Scaled(b, -1.0f);
    }
    // dot is the cosine of half the turn, so this branch serves turns above roughly 36 degrees.
    // The two sine weights keep the turning speed constant over t.
    if (dot < 0.95f) {
        const float angle = Mathf::Acos(dot);
        const float invSin = 1.0f / Mathf::Sin(angle);
        return Scaled(Sum(Scaled(a, Mathf::Sin(angle * (1.0f - t))), Scaled(b, Mathf::Sin(angle * t))), invSin)
            .Normalized();
    }
    // Nearly the same rotation: the straight blend is as good and avoids dividing by ~0.
    return LerpUnclamped(a, b, t);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = Scaled(b, -1.0f);
    return Quaternion(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w))
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Also avoids dividing by zero below. Rotations that Angle treats as equal snap to the target
    // whatever the delta.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a delta of 30, t is 1/3. The cap at 1 prevents overshoot, while a
    // negative t passes through and turns away.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace Engine
