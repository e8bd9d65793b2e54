/*
 * Checks the 4x4 matrix and vector helpers against hand-computed values, covering projection,
 * multiplication, inversion, look-at and the failure cases. Small builders make the inputs,
 * apply() sends a point through a matrix, and expectMatNear() compares whole matrices. Matrices
 * are column-major: the element index is column * 4 + row, so a translation occupies indices 12 to
 * 14. Several functions are also called with the output aliasing an input, and must then still use
 * the original values.
 */
#include "marmot/math/kmMat4.h"
#include "marmot/math/kmVec3.h"
#include "marmot/math/kmVec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

// Indices 0, 5 and 10 are the first three diagonal elements; the last stays 1 so that w is
// unchanged.
kmMat4 scaling(float sx, float sy, float sz)
{
    kmMat4 m;
    kmMat4Identity(&m);
    m.mat[0] = sx;
    m.mat[5] = sy;
    m.mat[10] = sz;
    return m;
}

// Takes exactly 16 values, column by column: the first four fill column 0, and with fewer the rest
// would stay unset.
kmMat4 fromColumnMajor(std::initializer_list<float> v)
{
    kmMat4 m;
    int i = 0;
    for (float f : v) m.mat[i++] = f;
    return m;
}

// The default tolerance absorbs float rounding; an eps of 0 demands equal values.
void expectMatNear(const kmMat4& a, const kmMat4& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.mat[i], b.mat[i], eps) << "index " << i;
}

kmVec3 apply(const kmMat4& m, float x, float y, float z)
{
    kmVec3 in;
    kmVec3 out;
    kmVec3Fill(&in, x, y, z);
    kmVec3TransformCoord(&out, &in, &m);
    return out;
}

TEST(KmMat4, OrthographicMapsTheViewCornersToClipCorners)
{
    // With a depth range of -1024 to 1024, z is divided by -1024, so z = 1024 lands at -1; x = 320
    // becomes 2 * 320 / 640 - 1 = 0.
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, 640, 0, 960, -1024, 1024);
    struct Case { float x, y, z, cx, cy, cz; } cases[] = {
        {0, 0, 0, -1, -1, 0},
        {640, 960, 0, 1, 1, 0},
        {640, 0, 0, 1, -1, 0},
        {0, 960, 0, -1, 1, 0},
        {320, 480, 1024, 0, 0, -1},
        {320, 480, -1024, 0, 0, 1},
    };
    for (const Case& c : cases) {
        kmVec3 p = apply(ortho, c.x, c.y, c.z);
        EXPECT_NEAR(p.x, c.cx, 1e-6f) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(p.y, c.cy, 1e-6f) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(p.z, c.cz, 1e-6f) << c.x << "," << c.y << "," << c.z;
    }
    EXPECT_FLOAT_EQ(ortho.mat[15], 1.0f);
    EXPECT_FLOAT_EQ(ortho.mat[3], 0.0f);
}

TEST(KmMat4, MultiplyIsColumnMajorAndMayWriteOverAnInput)
{
    kmMat4 t;
    kmMat4Translation(&t, 10, 20, 30);
    const kmMat4 s = scaling(2, 3, 4);

    // Translate after scaling: (1,1,1) -> (2,3,4) -> (12,23,34).
    kmMat4 ts;
    kmMat4Multiply(&ts, &t, &s);
    kmVec3 p = apply(ts, 1, 1, 1);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    EXPECT_FLOAT_EQ(p.z, 34);

    // Scale after translating: (1,1,1) -> (11,21,31) -> (22,63,124).
    kmMat4 st;
    kmMat4Multiply(&st, &s, &t);
    p = apply(st, 1, 1, 1);
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 63);
    EXPECT_FLOAT_EQ(p.z, 124);

    // A general product checked against the formula, computed in place.
    kmMat4 a = fromColumnMajor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const kmMat4 b = fromColumnMajor({2, 0, 1, 0, 0, 1, 0, 3, 1, 1, 1, 1, 0, 2, 0, 1});
    // Keeps the left operand, because the product overwrites a and the formula below needs the old
    // values.
    const kmMat4 a0 = a;
    kmMat4Multiply(&a, &a, &b);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a0.mat[k * 4 + r] * b.mat[c * 4 + k];
            EXPECT_FLOAT_EQ(a.mat[c * 4 + r], sum) << "row " << r << " col " << c;
        }
    }
}

TEST(KmMat4, Inverse)
{
    kmMat4 t;
    kmMat4Translation(&t, 5, -7, 2);
    kmMat4 tInv;
    kmMat4Translation(&tInv, -5, 7, -2);

    // A permutation with zeros on the diagonal needs the pivot search.
    const kmMat4 perm = fromColumnMajor({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    // The inverse of a permutation is its transpose: column 0 of one is row 0 of the other.
    const kmMat4 permInv = fromColumnMajor({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});

    struct Case { const char* name; kmMat4 in; kmMat4 expected; } cases[] = {
        {"scale 0.5", scaling(0.5f, 0.5f, 0.5f), scaling(2, 2, 2)},
        {"translation", t, tInv},
        {"permutation", perm, permInv},
    };
    for (const Case& c : cases) {
        kmMat4 out;
        ASSERT_EQ(kmMat4Inverse(&out, &c.in), &out) << c.name;
        expectMatNear(out, c.expected);
    }

    // A general matrix times its inverse is the identity.
    const kmMat4 g = fromColumnMajor({4, 7, 2, 0, 3, 6, 1, 0, 2, 5, 3, 0, 1, -2, 8, 1});
    kmMat4 gInv;
    ASSERT_NE(kmMat4Inverse(&gInv, &g), nullptr);
    kmMat4 product;
    kmMat4Multiply(&product, &g, &gInv);
    kmMat4 identity;
    kmMat4Identity(&identity);
    expectMatNear(product, identity, 1e-4f);

    // Singular inputs give null and leave the output alone; in place works.
    kmMat4 zeroColumn;
    kmMat4Identity(&zeroColumn);
    // Indices 4 to 7 are column 1; a zero column makes the determinant 0, so no inverse exists.
    zeroColumn.mat[4] = zeroColumn.mat[5] = zeroColumn.mat[6] = zeroColumn.mat[7] = 0;
    kmMat4 untouched = fromColumnMajor({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    const kmMat4 before = untouched;
    EXPECT_EQ(kmMat4Inverse(&untouched, &zeroColumn), nullptr);
    expectMatNear(untouched, before, 0);

    kmMat4 inPlace = scaling(4, 4, 4);
    ASSERT_NE(kmMat4Inverse(&inPlace, &inPlace), nullptr);
    expectMatNear(inPlace, scaling(0.25f, 0.25f, 0.25f));
}

TEST(KmMat4, PerspectiveRejectsDegenerateInput)
{
    // The rejected rows would each divide by zero: a zero aspect, a zero depth range, and a zero
    // field of view whose half-angle has sine 0.
    struct Case { float fov, aspect, zNear, zFar; bool ok; } cases[] = {
        {60, 0, 0.1f, 100, false},
        {60, 1.5f, 10, 10, false},
        {0, 1.5f, 0.1f, 100, false},
        {60, 1.5f, 0.1f, 100, true},
    };
    for (const Case& c : cases) {
        kmMat4 out;
        // Starts from the identity so that a rejected call can be shown to write nothing: a
        // written projection would hold -1 at index 11.
        kmMat4Identity(&out);
        kmMat4* r = kmMat4PerspectiveProjection(&out, c.fov, c.aspect, c.zNear, c.zFar);
        EXPECT_EQ(r != nullptr, c.ok) << c.fov << " " << c.aspect << " " << c.zNear << " " << c.zFar;
        if (!c.ok) {
            EXPECT_FLOAT_EQ(out.mat[0], 1.0f);
            EXPECT_FLOAT_EQ(out.mat[11], 0.0f);
        }
    }
    kmMat4 p;
    kmMat4PerspectiveProjection(&p, 60, 2, 1, 3);
    const float cot = std::cos(kmDegreesToRadians(30)) / std::sin(kmDegreesToRadians(30));
    EXPECT_FLOAT_EQ(p.mat[0], cot / 2);
    EXPECT_FLOAT_EQ(p.mat[5], cot);
    // With near 1 and far 3, index 10 is -(3 + 1) / (3 - 1) = -2 and index 14 is -2 * 3 * 1 / (3 -
    // 1) = -3.
    EXPECT_FLOAT_EQ(p.mat[10], -2.0f);
    EXPECT_FLOAT_EQ(p.mat[11], -1.0f);
    EXPECT_FLOAT_EQ(p.mat[14], -3.0f);
    EXPECT_FLOAT_EQ(p.mat[15], 0.0f);
}

TEST(KmMat4, LookAtMovesTheEyeToTheOrigin)
{
    // The director's 3D set-up for a 640 x 960 screen.
    const float w = 640, h = 960, zEye = h / 1.1566f;
    kmVec3 eye, center, up;
    kmVec3Fill(&eye, w / 2, h / 2, zEye);
    kmVec3Fill(&center, w / 2, h / 2, 0);
    kmVec3Fill(&up, 0, 1, 0);
    kmMat4 m;
    kmMat4LookAt(&m, &eye, &center, &up);

    kmVec3 p = apply(m, w / 2, h / 2, 0);
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    // The eye stands about 830 units in front of the z = 0 plane and looks down negative z, so the
    // screen centre lands at -830.
    EXPECT_NEAR(p.z, -zEye, 1e-3f);
    p = apply(m, w, h, 0);
    // The upper right corner keeps its offset of (320, 480) from the centre, as the view does not
    // scale.
    EXPECT_NEAR(p.x, w / 2, 1e-3f);
    EXPECT_NEAR(p.y, h / 2, 1e-3f);
}

TEST(KmMat4, VectorHelpers)
{
    kmMat4 identity;
    kmMat4Identity(&identity);
    kmVec3 p = apply(identity, 1, 2, 3);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, 3);

    kmVec3 a, b, c;
    kmVec3Fill(&a, 1, 0, 0);
    kmVec3Fill(&b, 0, 1, 0);
    // Right-handed: x cross y gives +z.
    kmVec3Cross(&c, &a, &b);
    EXPECT_FLOAT_EQ(c.z, 1);
    kmVec3Fill(&a, 3, 4, 0);
    EXPECT_FLOAT_EQ(kmVec3Length(&a), 5);
    kmVec3Normalize(&a, &a);
    EXPECT_FLOAT_EQ(a.x, 0.6f);

    kmMat4 t;
    kmMat4Translation(&t, 1, 2, 3);
    kmVec4 v;
    kmVec4Fill(&v, 1, 1, 1, 0);  // a direction is not translated
    kmVec4Transform(&v, &v, &t);
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.w, 0);

    EXPECT_NEAR(kmDegreesToRadians(180), 3.14154f, 1e-6f);
    EXPECT_FLOAT_EQ(kmSQR(-3), 9);
}

TEST(KmMat4DeathTest, SelfAssignStops)
{
    kmMat4 m;
    kmMat4Identity(&m);
    EXPECT_DEATH(kmMat4Assign(&m, &m), "You have tried to self-assign!!");
}

}  // namespace
