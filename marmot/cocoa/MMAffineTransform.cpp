/*
 * Does 2D affine arithmetic on six floats, where x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 * Inputs are const references and results are new values, so calls can be chained without changing
 * an argument. Translate, scale and rotate take effect before the transform they are given, in its
 * local space.
 */
#include "marmot/cocoa/MMAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace marmot {

const MMAffineTransform MMAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

MMAffineTransform MMAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    MMAffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

MMAffineTransform MMAffineTransformMakeIdentity() { return MMAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f); }

MMPoint MMPointApplyAffineTransform(const MMPoint& point, const MMAffineTransform& t)
{
    MMPoint p;
    // Summed in double and rounded to float once, at the end, to limit the error.
    p.x = (float)((double)t.a * point.x + (double)t.c * point.y + t.tx);
    p.y = (float)((double)t.b * point.x + (double)t.d * point.y + t.ty);
    return p;
}

// Leaves out tx and ty, since a size has no position. A mirroring transform gives negative
// results: width 10 under a = -1 becomes -10.
MMSize MMSizeApplyAffineTransform(const MMSize& size, const MMAffineTransform& t)
{
    MMSize s;
    s.width = (float)((double)t.a * size.width + (double)t.c * size.height);
    s.height = (float)((double)t.b * size.width + (double)t.d * size.height);
    return s;
}

// Maps all four corners, since after a rotation any of them can be the extreme, and returns the
// upright box around them. A 2 by 1 rectangle at the origin turned by 90 degrees becomes one at
// (-1, 0), 1 wide and 2 high.
MMRect MMRectApplyAffineTransform(const MMRect& rect, const MMAffineTransform& anAffineTransform)
{
    float top = rect.getMinY();
    float left = rect.getMinX();
    float right = rect.getMaxX();
    float bottom = rect.getMaxY();

    MMPoint topLeft = MMPointApplyAffineTransform(MMPoint(left, top), anAffineTransform);
    MMPoint topRight = MMPointApplyAffineTransform(MMPoint(right, top), anAffineTransform);
    MMPoint bottomLeft = MMPointApplyAffineTransform(MMPoint(left, bottom), anAffineTransform);
    MMPoint bottomRight = MMPointApplyAffineTransform(MMPoint(right, bottom), anAffineTransform);

    float minX = std::min(std::min(topLeft.x, topRight.x), std::min(bottomLeft.x, bottomRight.x));
    float maxX = std::max(std::max(topLeft.x, topRight.x), std::max(bottomLeft.x, bottomRight.x));
    float minY = std::min(std::min(topLeft.y, topRight.y), std::min(bottomLeft.y, bottomRight.y));
    float maxY = std::max(std::max(topLeft.y, topRight.y), std::max(bottomLeft.y, bottomRight.y));

    return MMRect(minX, minY, (maxX - minX), (maxY - minY));
}

MMAffineTransform MMAffineTransformTranslate(const MMAffineTransform& t, float tx, float ty)
{
    // The offset passes through the existing matrix: under a scale of 2, moving by 5 adds 10 to
    // tx.
    return MMAffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

MMAffineTransform MMAffineTransformScale(const MMAffineTransform& t, float sx, float sy)
{
    return MMAffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// The angle is in radians; a positive one turns the x axis towards the y axis.
MMAffineTransform MMAffineTransformRotate(const MMAffineTransform& t, float anAngle)
{
    float fSin = std::sin(anAngle);
    float fCos = std::cos(anAngle);
    return MMAffineTransformMake(t.a * fCos + t.c * fSin, t.b * fCos + t.d * fSin, t.c * fCos - t.a * fSin,
                                 t.d * fCos - t.b * fSin, t.tx, t.ty);
}

// Applies t1 first, then t2, and the order matters: scaling by 2 then moving by 10 takes x = 1 to
// 12, while the reverse gives 22.
MMAffineTransform MMAffineTransformConcat(const MMAffineTransform& t1, const MMAffineTransform& t2)
{
    return MMAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,  // a, b
                                 t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,  // c, d
                                 t1.tx * t2.a + t1.ty * t2.c + t2.tx,                   // tx
                                 t1.tx * t2.b + t1.ty * t2.d + t2.ty);                  // ty
}

// Compares exactly, so transforms reached by different calculations can differ by rounding alone.
bool MMAffineTransformEqualToTransform(const MMAffineTransform& t1, const MMAffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

// Needs a nonzero a*d - b*c, as a transform that flattens the plane has no inverse.
MMAffineTransform MMAffineTransformInvert(const MMAffineTransform& t)
{
    // Holds the reciprocal of the determinant. For a scale of 2 with tx = 10 it is 0.25, giving a
    // = 0.5 and tx = -5, which takes 12 back to 1.
    float determinant = 1 / (t.a * t.d - t.b * t.c);
    return MMAffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                                 determinant * (t.c * t.ty - t.d * t.tx), determinant * (t.b * t.tx - t.a * t.ty));
}

}  // namespace marmot
