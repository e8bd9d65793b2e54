/*
 * Does the vector arithmetic behind lengths, directions and point transforms. Results are worked
 * out from the inputs before the output is written, so the output may also be an input. Point
 * transforms go through a four-component vector and back.
 */
#include "marmot/math/kmVec3.h"

#include "marmot/math/kmMat4.h"
#include "marmot/math/kmVec4.h"

#include <cmath>

extern "C" {

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn)
{
    if (pOut == pIn) {
        return pOut;
    }
    pOut->x = pIn->x;
    pOut->y = pIn->y;
    pOut->z = pIn->z;
    return pOut;
}

kmScalar kmVec3Length(const kmVec3* pIn)
{
    return std::sqrt(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));
}

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn)
{
    // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0).
    const kmScalar l = 1.0f / kmVec3Length(pIn);
    const kmVec3 v = {pIn->x * l, pIn->y * l, pIn->z * l};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    // Order matters: x cross y gives z, and swapping the inputs flips the sign.
    const kmVec3 v = {
        pV1->y * pV2->z - pV1->z * pV2->y,
        pV1->z * pV2->x - pV1->x * pV2->z,
        pV1->x * pV2->y - pV1->y * pV2->x,
    };
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    const kmVec3 v = {pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    kmVec4 in;
    kmVec4 out;
    // With w = 1 the matrix's translation counts in full.
    kmVec4Fill(&in, pV->x, pV->y, pV->z, 1.0f);
    kmVec4Transform(&out, &in, pM);
    // An affine matrix leaves w at 1; a perspective one does not, and w = 0 gives non-finite
    // results.
    pOut->x = out.x / out.w;
    pOut->y = out.y / out.w;
    pOut->z = out.z / out.w;
    return pOut;
}

}
