/*
 * Implements the out-of-line point helpers: lengths, angles, interpolation, clamping and
 * intersection tests. The functions keep no state and return new values; only mmpLineIntersect
 * writes through pointers.
 */
#include "marmot/support/MMPointExtension.h"

#include <cfloat>
#include <cmath>

namespace marmot {

float mmpLength(const MMPoint& v) { return v.getLength(); }

float mmpLengthSQ(const MMPoint& v) { return v.x * v.x + v.y * v.y; }

float mmpDistance(const MMPoint& v1, const MMPoint& v2) { return (v1 - v2).getLength(); }

MMPoint mmpNormalize(const MMPoint& v) { return v.normalize(); }

MMPoint mmpForAngle(float a) { return MMPoint(std::cos(a), std::sin(a)); }

float mmpToAngle(const MMPoint& v) { return std::atan2(v.y, v.x); }

MMPoint mmpFromSize(const MMSize& s) { return MMPoint(s.width, s.height); }

// alpha is not limited to 0..1: 0 gives a, 1 gives b, and values outside extrapolate along the
// line.
MMPoint mmpLerp(const MMPoint& a, const MMPoint& b, float alpha)
{
    return mmpAdd(mmpMult(a, 1.f - alpha), mmpMult(b, alpha));
}

// Both bounds are inclusive. A NaN value fails both comparisons and comes out as the upper bound.
float clampf(float value, float min_inclusive, float max_inclusive)
{
    if (min_inclusive > max_inclusive) {
        float tmp = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = tmp;
    }
    return value < min_inclusive ? min_inclusive : value < max_inclusive ? value : max_inclusive;
}

MMPoint mmpClamp(const MMPoint& p, const MMPoint& min_inclusive, const MMPoint& max_inclusive)
{
    return MMPoint(clampf(p.x, min_inclusive.x, max_inclusive.x), clampf(p.y, min_inclusive.y, max_inclusive.y));
}

MMPoint mmpRotateByAngle(const MMPoint& v, const MMPoint& pivot, float angle)
{
    return v.rotateByAngle(pivot, angle);
}

// Tests each axis on its own, so b may lie anywhere in a square of half-width var around a, edges
// included.
bool mmpFuzzyEqual(const MMPoint& a, const MMPoint& b, float var)
{
    return a.x - var <= b.x && b.x <= a.x + var && a.y - var <= b.y && b.y <= a.y + var;
}

bool mmpLineIntersect(const MMPoint& A, const MMPoint& B, const MMPoint& C, const MMPoint& D, float* S, float* T)
{
    // A degenerate segment defines no line.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    // Cross product of the two directions, zero when they are parallel. For A(0,0) B(2,2) C(0,2)
    // D(2,0) it is -8 and both numerators are -4, so S = T = 0.5 and the hit is (1,1).
    const float denom = DCy * BAx - DCx * BAy;

    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;

    if (denom == 0) {
        // Parallel: they meet only when they are the same line.
        return *S == 0 || *T == 0;
    }
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

bool mmpSegmentIntersect(const MMPoint& A, const MMPoint& B, const MMPoint& C, const MMPoint& D)
{
    float S, T;
    // The line test must come first: for a degenerate segment it returns before setting S and T.
    return mmpLineIntersect(A, B, C, D, &S, &T) && (S >= 0.0f && S <= 1.0f && T >= 0.0f && T <= 1.0f);
}

}  // namespace marmot
