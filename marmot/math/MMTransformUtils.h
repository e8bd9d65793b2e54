#pragma once
// Conversions between the 2D affine transform and 4x4 GL matrices.

namespace marmot {

struct MMAffineTransform;

// Fills the 16 floats of m (column-major) with t: a, b at 0, 1; c, d at 4, 5;
// tx, ty at 12, 13; 1 at 10 and 15; 0 elsewhere.
void CGAffineToGL(const MMAffineTransform* t, float* m);
// The 2D part of a GL matrix.
void GLToCGAffine(const float* m, MMAffineTransform* t);

}  // namespace marmot
