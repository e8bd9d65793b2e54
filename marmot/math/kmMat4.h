#pragma once

#include "marmot/math/kmUtility.h"

#ifdef __cplusplus
extern "C" {
#endif

struct kmVec3;

// 4x4 matrix, column-major: element (row r, column c) lives at mat[c * 4 + r],
// the translation at mat[12..14]. This is the layout GL matrix uniforms take.
typedef struct kmMat4 {
    kmScalar mat[16];
} kmMat4;

// The output comes first and may alias an input (except for kmMat4Assign).
kmMat4* kmMat4Identity(kmMat4* pOut);
// Self-assignment is a programming error and stops the process.
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
// pM1 x pM2; both inputs are read before pOut is written.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z);
// Null (pOut untouched) when pM is singular.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right,
                                     kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal);
// fovY in degrees. Null (pOut untouched) for a degenerate projection.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect,
                                    kmScalar zNear, kmScalar zFar);
kmMat4* kmMat4LookAt(kmMat4* pOut, const struct kmVec3* pEye,
                     const struct kmVec3* pCenter, const struct kmVec3* pUp);

#ifdef __cplusplus
}
#endif
