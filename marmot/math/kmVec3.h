#pragma once

#include "marmot/math/kmUtility.h"

#ifdef __cplusplus
extern "C" {
#endif

struct kmMat4;

typedef struct kmVec3 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
} kmVec3;

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z);
// Copies; nothing happens when both are the same vector.
kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn);
kmScalar kmVec3Length(const kmVec3* pIn);
// The zero vector gives non-finite components; callers avoid it.
kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn);
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
// (x, y, z, 1) transformed by pM and divided by the resulting w.
kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const struct kmMat4* pM);

#ifdef __cplusplus
}
#endif
