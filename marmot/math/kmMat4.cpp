/*
 * Builds, multiplies and inverts 4x4 matrices for column vectors. The projection and look-at
 * builders write their elements directly, and look-at finishes with a multiplication by a
 * translation. Inversion runs an elimination on a private copy and publishes the result only on
 * success.
 */
#include "marmot/math/kmMat4.h"

#include "marmot/MMMacros.h"
#include "marmot/math/kmVec3.h"

#include <cmath>
#include <cstring>

namespace {

// Row/column access on a column-major matrix.
inline float& at(kmMat4& m, int row, int col)
{
    return m.mat[col * 4 + row];
}

void swapRows(kmMat4& m, int r1, int r2)
{
    for (int c = 0; c < 4; ++c) {
        const float t = at(m, r1, c);
        at(m, r1, c) = at(m, r2, c);
        at(m, r2, c) = t;
    }
}

void swapColumns(kmMat4& m, int c1, int c2)
{
    for (int r = 0; r < 4; ++r) {
        const float t = at(m, r, c1);
        at(m, r, c1) = at(m, r, c2);
        at(m, r, c2) = t;
    }
}

// Gauss-Jordan elimination with full pivoting; a is replaced by its inverse,
// b (the identity on entry) carries the same row operations.
bool gaussJordan(kmMat4& a, kmMat4& b)
{
    // usedPivot marks the indices already reduced; a row swap puts each pivot on the diagonal, so
    // one mark covers both its row and its column. swapRow and swapCol record the swaps to undo at
    // the end.
    int usedPivot[4] = {0, 0, 0, 0};
    int swapRow[4] = {0, 0, 0, 0};
    int swapCol[4] = {0, 0, 0, 0};
    int pivotRow = 0;
    int pivotCol = 0;

    for (int step = 0; step < 4; ++step) {
        float big = 0.0f;
        for (int r = 0; r < 4; ++r) {
            if (usedPivot[r] == 1) {
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                // The >= matters when all remaining entries are zero: the pivot still moves to an
                // unused cell, where the zero test below reports a singular matrix. With > the
                // indices of the previous step would stay.
                if (usedPivot[c] == 0 && std::fabs(at(a, r, c)) >= big) {
                    big = std::fabs(at(a, r, c));
                    pivotRow = r;
                    pivotCol = c;
                }
            }
        }
        ++usedPivot[pivotCol];

        if (pivotRow != pivotCol) {
            swapRows(a, pivotRow, pivotCol);
            swapRows(b, pivotRow, pivotCol);
        }
        swapRow[step] = pivotRow;
        swapCol[step] = pivotCol;

        if (at(a, pivotCol, pivotCol) == 0.0f) {
            return false;
        }

        const float inv = 1.0f / at(a, pivotCol, pivotCol);
        // The inverse is built in the place of the matrix. A pivot of 4 gives inv 0.25; the cell
        // is set to 1 and then scaled to 0.25, the value the inverse needs there.
        at(a, pivotCol, pivotCol) = 1.0f;
        for (int c = 0; c < 4; ++c) {
            at(a, pivotCol, c) *= inv;
            at(b, pivotCol, c) *= inv;
        }

        for (int r = 0; r < 4; ++r) {
            if (r == pivotCol) {
                continue;
            }
            // Saved before the cell is cleared, since the subtraction below needs the old value
            // and fills the cell with its part of the inverse.
            const float factor = at(a, r, pivotCol);
            at(a, r, pivotCol) = 0.0f;
            for (int c = 0; c < 4; ++c) {
                at(a, r, c) -= at(a, pivotCol, c) * factor;
                at(b, r, c) -= at(b, pivotCol, c) * factor;
            }
        }
    }

    // Row swaps in the input become column swaps in the inverse, undone last to first. For an
    // identity whose upper left block is (0, 2), (4, 0), step 0 picks 4 and swaps rows 1 and 0;
    // elimination leaves (0.25, 0), (0, 0.5), and swapping columns 1 and 0 gives the inverse (0,
    // 0.25), (0.5, 0).
    for (int step = 3; step >= 0; --step) {
        if (swapRow[step] != swapCol[step]) {
            swapColumns(a, swapRow[step], swapCol[step]);
        }
    }
    return true;
}

} // namespace

extern "C" {

kmMat4* kmMat4Identity(kmMat4* pOut)
{
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn)
{
    MMAssert(pOut != pIn, "You have tried to self-assign!!");
    std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    return pOut;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2)
{
    const float* a = pM1->mat;
    const float* b = pM2->mat;
    float r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            // Row of pM1 times column of pM2, so on a column vector pM2 acts first.
            r[c * 4 + row] = a[0 * 4 + row] * b[c * 4 + 0] + a[1 * 4 + row] * b[c * 4 + 1] +
                             a[2 * 4 + row] * b[c * 4 + 2] + a[3 * 4 + row] * b[c * 4 + 3];
        }
    }
    std::memcpy(pOut->mat, r, sizeof(r));
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM)
{
    kmMat4 inv = *pM;
    kmMat4 rhs;
    kmMat4Identity(&rhs);
    if (!gaussJordan(inv, rhs)) {
        return nullptr;
    }
    *pOut = inv;
    return pOut;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right,
                                     kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal)
{
    // Each pair of bounds must differ, as the differences are divisors. With left 0 and right 480,
    // mat[0] is 2/480 and tx is -1, so x = 0 maps to -1 and x = 480 to 1. Depth is negated: z =
    // -nearVal maps to -1 and z = -farVal to 1.
    const kmScalar tx = -((right + left) / (right - left));
    const kmScalar ty = -((top + bottom) / (top - bottom));
    const kmScalar tz = -((farVal + nearVal) / (farVal - nearVal));

    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = 2.0f / (right - left);
    pOut->mat[5] = 2.0f / (top - bottom);
    pOut->mat[10] = -2.0f / (farVal - nearVal);
    pOut->mat[12] = tx;
    pOut->mat[13] = ty;
    pOut->mat[14] = tz;
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect,
                                    kmScalar zNear, kmScalar zFar)
{
    const kmScalar r = kmDegreesToRadians(fovY / 2.0f);
    const kmScalar deltaZ = zFar - zNear;
    const kmScalar s = std::sin(r);

    // These three are the divisors below, tested before pOut is written.
    if (deltaZ == 0.0f || s == 0.0f || aspect == 0.0f) {
        return nullptr;
    }

    // Half the field of view sets the scale: 90 degrees gives a cotangent of about 1, and with
    // aspect 1.5 mat[0] is about 0.667.
    const kmScalar cotangent = std::cos(r) / s;
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // Puts -z into w, so the later division by w shrinks distant points.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = -2.0f * zNear * zFar / deltaZ;
    return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp)
{
    kmVec3 f;
    kmVec3 up;
    kmVec3 s;
    kmVec3 u;

    // The eye must differ from the centre, and up must not be parallel to the view direction;
    // otherwise a zero vector is normalized.
    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);

    kmVec3Assign(&up, pUp);
    kmVec3Normalize(&up, &up);

    kmVec3Cross(&s, &f, &up);
    kmVec3Normalize(&s, &s);

    // Needs no normalizing: s and f are perpendicular unit vectors.
    kmVec3Cross(&u, &s, &f);

    kmMat4Identity(pOut);
    // The axes fill the rows of the matrix, with f negated so that the view looks down -z. Eye (0,
    // 0, 5), centre at the origin and up (0, 1, 0) give s = (1, 0, 0) and u = (0, 1, 0), and the
    // centre ends up at z = -5.
    pOut->mat[0] = s.x;
    pOut->mat[4] = s.y;
    pOut->mat[8] = s.z;

    pOut->mat[1] = u.x;
    pOut->mat[5] = u.y;
    pOut->mat[9] = u.z;

    pOut->mat[2] = -f.x;
    pOut->mat[6] = -f.y;
    pOut->mat[10] = -f.z;

    kmMat4 translate;
    kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    // The translation is on the right so that the eye moves to the origin before the rotation.
    kmMat4Multiply(pOut, pOut, &translate);
    return pOut;
}

}
