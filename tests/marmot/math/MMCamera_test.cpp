/*
 * Checks that a camera applies its view to the current matrix stack, and that 2D affine transforms
 * survive a trip through a 4x4 column-major matrix. The camera test depends on the process-wide
 * matrix stacks, so it frees them before and after its work. The transform test uses only local
 * data.
 */
#include "marmot/MMCamera.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/math/MMTransformUtils.h"
#include "marmot/math/kmGLMatrix.h"

namespace {

TEST(MMCamera, DefaultCameraMultipliesByTheIdentity)
{
    kmGLFreeAll();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(3, 4, 0);

    marmot::MMCamera* camera = new marmot::MMCamera();
    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(z, FLT_EPSILON);
    camera->getUpXYZ(&x, &y, &z);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(camera->isDirty());

    camera->locate();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[12], 3.0f);
    EXPECT_FLOAT_EQ(m.mat[13], 4.0f);
    EXPECT_FLOAT_EQ(m.mat[0], 1.0f);

    // A moved eye rebuilds the look-at matrix once.
    camera->setEyeXYZ(0, 0, 10);
    EXPECT_TRUE(camera->isDirty());
    camera->locate();
    EXPECT_FALSE(camera->isDirty());
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    // The eye is 10 units up the z axis, so the view shifts the scene by -10; index 14 holds the z
    // translation.
    EXPECT_FLOAT_EQ(m.mat[14], -10.0f);

    camera->release();
    kmGLFreeAll();
}

TEST(MMTransformUtils, AffineToGL)
{
    struct Case { marmot::MMAffineTransform t; float expected[16]; } cases[] = {
        {marmot::MMAffineTransformMakeIdentity(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {marmot::MMAffineTransformMake(2, 3, 4, 5, 6, 7), {2, 3, 0, 0, 4, 5, 0, 0, 0, 0, 1, 0, 6, 7, 0, 1}},
    };
    for (const Case& c : cases) {
        float m[16];
        // The filler exposes any element the conversion fails to write, zeros included.
        for (float& f : m) f = 99;
        marmot::CGAffineToGL(&c.t, m);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], c.expected[i]) << i;
        marmot::MMAffineTransform back{};
        marmot::GLToCGAffine(m, &back);
        EXPECT_TRUE(marmot::MMAffineTransformEqualToTransform(back, c.t));
    }
}

}  // namespace
