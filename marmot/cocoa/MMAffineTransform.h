#pragma once
// 2D affine transform: (x, y) -> (a·x + c·y + tx, b·x + d·y + ty).

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

struct MMAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

MMAffineTransform MMAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
MMAffineTransform MMAffineTransformMakeIdentity();
MMPoint MMPointApplyAffineTransform(const MMPoint& point, const MMAffineTransform& t);
// No translation for sizes.
MMSize MMSizeApplyAffineTransform(const MMSize& size, const MMAffineTransform& t);
// Bounding box of the four transformed corners.
MMRect MMRectApplyAffineTransform(const MMRect& rect, const MMAffineTransform& anAffineTransform);

// t with a translation by (tx, ty) applied first.
MMAffineTransform MMAffineTransformTranslate(const MMAffineTransform& t, float tx, float ty);
MMAffineTransform MMAffineTransformRotate(const MMAffineTransform& aTransform, float anAngle);
MMAffineTransform MMAffineTransformScale(const MMAffineTransform& t, float sx, float sy);
// t1 applied first, then t2.
MMAffineTransform MMAffineTransformConcat(const MMAffineTransform& t1, const MMAffineTransform& t2);
bool MMAffineTransformEqualToTransform(const MMAffineTransform& t1, const MMAffineTransform& t2);
// A singular transform gives infinite or NaN values.
MMAffineTransform MMAffineTransformInvert(const MMAffineTransform& t);

extern const MMAffineTransform MMAffineTransformIdentity;

}  // namespace marmot
