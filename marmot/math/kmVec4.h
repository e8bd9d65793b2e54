#pragma once

#include "marmot/math/kmUtility.h"

#ifdef __cplusplus
extern "C" {
#endif

struct kmMat4;

typedef struct kmVec4 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
    kmScalar w;
} kmVec4;

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w);
// pM x pV (column vector); pOut may be pV.
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const struct kmMat4* pM);

#ifdef __cplusplus
}
#endif
