/*
 * Copies the six affine terms to and from a 4x4 matrix with the same index pairs both ways, so
 * affine to matrix and back loses nothing.
 */
#include "marmot/math/MMTransformUtils.h"

#include "marmot/cocoa/MMAffineTransform.h"

namespace marmot {

void CGAffineToGL(const MMAffineTransform* t, float* m)
{
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    m[10] = m[15] = 1.0f;
    m[0] = t->a;
    m[4] = t->c;
    m[12] = t->tx;
    m[1] = t->b;
    m[5] = t->d;
    m[13] = t->ty;
}

void GLToCGAffine(const float* m, MMAffineTransform* t)
{
    // The other ten elements are ignored, so depth and perspective terms are dropped.
    t->a = m[0];
    t->c = m[4];
    t->tx = m[12];
    t->b = m[1];
    t->d = m[5];
    t->ty = m[13];
}

}  // namespace marmot
