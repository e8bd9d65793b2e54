/*
 * Clears a 32 x 32 off-screen surface to opaque red, samples one pixel from it, and requires at
 * least 8 stencil bits of the current framebuffer.
 */
#include <gtest/gtest.h>
#include <GLES2/gl2.h>

#include "support/GLTestContext.h"

// A headless context clears and reads back real pixels.
TEST(GLContext, ClearReadsBack)
{
    ASSERT_TRUE(marmot::test::ensureGLContext(32, 32));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 8);
}
