/*
 * Covers the quad buffer that lets many sprites go out in one draw call. The first test follows
 * the total, the dirty flag, the index pattern and the texture's reference count through updates,
 * inserts, removals and resizes. The second sets up matrices and a shader, draws two quads from a
 * two-texel texture and reads pixels back. The dirty flag links the two halves: changes to quads
 * set it, and drawing uploads them and clears it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "texture_support.h"
#include "marmot/MMDirector.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/math/kmMat4.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"

using namespace marmot;

namespace {

// Builds an axis-aligned quad at depth 0 with one colour on its four corners. The texture's t is 0
// along the upper edge y1 and 1 along the lower edge y0, so the first image row lies on top.
mmV3F_C4B_T2F_Quad quad(float x0, float y0, float x1, float y1, float s0, float s1, mmColor4B c)
{
    mmV3F_C4B_T2F_Quad q = {};
    q.tl.vertices = {x0, y1, 0};
    q.bl.vertices = {x0, y0, 0};
    q.tr.vertices = {x1, y1, 0};
    q.br.vertices = {x1, y0, 0};
    q.tl.texCoords = {s0, 0};
    q.bl.texCoords = {s0, 1};
    q.tr.texCoords = {s1, 0};
    q.br.texCoords = {s1, 1};
    q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = c;
    return q;
}

// Hides an identity in the geometry: the lower left x equals the tag, so a test can tell which
// quad sits in a slot after others have moved.
mmV3F_C4B_T2F_Quad tagged(float tag)
{
    return quad(tag, 0, tag + 1, 1, 0, 1, mmc4(255, 255, 255, 255));
}

MMTexture2D* twoTexels()
{
    // Red then green, opaque.
    const unsigned char px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    MMTexture2D* tex = new MMTexture2D();
    EXPECT_TRUE(tex->initWithData(px, kMMTexture2DPixelFormat_RGBA8888, 2, 1, MMSize(2, 1)));
    // Nearest filtering keeps the two texels apart. With linear filtering, coordinates off the
    // texel centres 0.25 and 0.75 would mix red and green.
    tex->setAliasTexParameters();
    return tex;
}

} // namespace

TEST(TextureAtlas, QuadBookkeeping)
{
    ASSERT_TRUE(test::textureGL());
    MMTexture2D* tex = twoTexels();
    MMTextureAtlas* atlas = new MMTextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(tex, 10));
    // One reference belongs to this test and one to the atlas, which therefore keeps the texture
    // alive by itself.
    EXPECT_EQ(tex->retainCount(), 2u);
    EXPECT_EQ(atlas->getIndices()[6], 4);
    EXPECT_EQ(atlas->getIndices()[11], 5); // 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1

    for (int i = 0; i < 3; ++i) {
        mmV3F_C4B_T2F_Quad q = tagged(static_cast<float>(i + 1));
        // Writing to the slot just past the last quad extends the total, so these three updates
        // fill an empty atlas with tags 1, 2 and 3.
        atlas->updateQuad(&q, static_cast<unsigned>(i));
    }
    mmV3F_C4B_T2F_Quad zero = tagged(0);
    // Inserting at the front moves the three quads up one slot, so each slot then holds the quad
    // whose tag equals its index.
    atlas->insertQuad(&zero, 0);
    ASSERT_EQ(atlas->getTotalQuads(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(atlas->getQuads()[i].bl.vertices.x, static_cast<float>(i));

    // The flag is cleared first so that the check below can only be met by the removal, which sets
    // it even though removing the last quad moves nothing.
    atlas->setDirty(false);
    atlas->removeQuadAtIndex(3);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_TRUE(atlas->isDirty());

    mmV3F_C4B_T2F_Quad seven = tagged(7);
    // The total becomes the highest written index plus one: slot 7 with only three quads in use
    // gives 8.
    atlas->updateQuad(&seven, 7);
    EXPECT_EQ(atlas->getTotalQuads(), 8u);

    atlas->setDirty(false);
    // Raising the count alone does not mark the buffer as changed. Asking for the quads does,
    // since the caller may write through the returned pointer.
    atlas->increaseTotalQuadsWith(1);
    EXPECT_FALSE(atlas->isDirty());
    atlas->getQuads();
    EXPECT_TRUE(atlas->isDirty());

    // Shrinking cuts the total; growing back gives zeroed quads.
    atlas->removeAllQuads();
    atlas->increaseTotalQuadsWith(6);
    ASSERT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    ASSERT_TRUE(atlas->resizeCapacity(10));
    // The right edge is checked because a tagged quad puts it at tag + 1, which is not zero even
    // for tag 0. Slot 7 held the value 8 before, so leftover data would show.
    for (unsigned i = 4; i < 10; ++i) EXPECT_EQ(atlas->getQuads()[i].tr.vertices.x, 0.0f);
    // The last index of quad 9 is 4 × 9 + 1 = 37, which shows that the index list was rebuilt for
    // the larger capacity.
    EXPECT_EQ(atlas->getIndices()[9 * 6 + 5], 37);

    // Inserting into a full atlas writes nothing outside it.
    ASSERT_TRUE(atlas->resizeCapacity(1));
    atlas->updateQuad(&zero, 0);
    // The capacity is 1 and that slot is taken, so the total must stay at 1.
    atlas->insertQuad(&seven, 0);
    EXPECT_EQ(atlas->getTotalQuads(), 1u);

    atlas->release();
    EXPECT_EQ(tex->retainCount(), 1u);
    tex->release();
}

TEST(TextureAtlas, DrawsHeadlessAndReadsBack)
{
    ASSERT_TRUE(test::textureGL());
    glViewport(0, 0, 64, 64);
    // With blending off, a pixel read back is exactly the shader's output and does not depend on
    // what was there before.
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    kmMat4 ortho;
    // The projection covers the same 64 by 64 units as the viewport, so quad coordinates are pixel
    // positions, counted from the bottom left as glReadPixels does.
    kmMat4OrthographicProjection(&ortho, 0, 64, 0, 64, -1, 1);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();

    MMTexture2D* tex = twoTexels();
    MMTextureAtlas* atlas = MMTextureAtlas::createWithTexture(tex, 2);
    ASSERT_NE(atlas, nullptr);
    // This reference pairs with the release at the end of the test and keeps the atlas valid in
    // between.
    atlas->retain();
    // Left half samples the red texel; right half the green texel tinted to blue-free half intensity.
    mmV3F_C4B_T2F_Quad left = quad(0, 0, 32, 64, 0.25f, 0.25f, mmc4(255, 255, 255, 255));
    mmV3F_C4B_T2F_Quad right = quad(32, 0, 64, 64, 0.75f, 0.75f, mmc4(128, 128, 128, 255));
    atlas->updateQuad(&left, 0);
    atlas->updateQuad(&right, 1);

    MMGLProgram* program = MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor);
    ASSERT_NE(program, nullptr);
    // The program must be current before its uniforms are set, because glUniform calls act on the
    // program in use. The matrices above have to be loaded by then too.
    program->use();
    program->setUniformsForBuiltins();
    // The draw counter is global and keeps running, so the test compares it with its value before
    // the call.
    unsigned int drawsBefore = g_uNumberOfDraws;
    atlas->drawQuads();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_FALSE(atlas->isDirty());

    unsigned char px[4];
    glReadPixels(10, 30, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{255, 0, 0}));
    glReadPixels(50, 30, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    // Full green times the tint 128/255 gives 128, with one step allowed for rounding.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);

    // Quads written through getQuads are uploaded before the next draw.
    atlas->getQuads()[1].tl.colors = atlas->getQuads()[1].bl.colors = atlas->getQuads()[1].tr.colors =
        atlas->getQuads()[1].br.colors = mmc4(255, 255, 255, 255);
    // Clearing first makes sure that the 255 read below comes from the second draw and not from
    // the earlier frame.
    glClear(GL_COLOR_BUFFER_BIT);
    atlas->drawQuads();
    glReadPixels(50, 30, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[1], 255);

    atlas->release();
    tex->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
