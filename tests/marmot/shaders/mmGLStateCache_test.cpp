/*
 * Compares the state cache with what GL itself reports. Tests set a value through the cache, read
 * it back with glGet calls, then change it directly and repeat the cached call; if the direct
 * change survives, the repeat was held back. Other tests cover deleted textures, vertex arrays,
 * the built-in shader programs and a failing compile. The tests on the fixture need a current GL
 * context and a cache that has forgotten earlier values, and SetUp provides both.
 */
#include <gtest/gtest.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "support/GLTestContext.h"

using namespace marmot;

// The cache's promise is "no GL call when nothing changes": each case changes
// the GL state behind the cache's back, and a redundant call must not undo it.
class GLStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(marmot::test::ensureGLContext(32, 32));
        // Without this, the first call of a test could be skipped because an earlier test had set
        // the same value.
        mmGLInvalidateStateCache();
    }
};

TEST_F(GLStateCacheTest, BlendFunctionOnlyWhenItChanges)
{
    // Source times one plus destination times zero is a plain overwrite, so the cache turns
    // blending off for this pair.
    mmGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    mmGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

    glDisable(GL_BLEND);
    mmGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "a repeated pair reached GL";
}

TEST_F(GLStateCacheTest, TextureBindsOncePerUnitUntilDeleted)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    mmGLBindTexture2D(tex);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), tex);

    // Unbinds without telling the cache, which still takes tex for bound. Reading 0 after the next
    // call proves that it was skipped.
    glBindTexture(GL_TEXTURE_2D, 0);
    mmGLBindTexture2D(tex);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "a repeated bind reached GL";

    // Deleting must also clear the cached name. Otherwise, if the new texture gets the same
    // number, its bind would look like a repeat and 0 would stay bound.
    mmGLDeleteTexture(tex);
    GLuint again = 0;
    glGenTextures(1, &again); // names are reused: likely the same number
    mmGLBindTexture2D(again);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), again);
    mmGLDeleteTexture(again);
}

TEST_F(GLStateCacheTest, VertexAttributesFollowTheFlags)
{
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_PosColorTex);
    GLint on = 0;
    // Attributes 0, 1 and 2 are position, colour and texture coordinates.
    for (GLuint i = 0; i < 3; ++i) {
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        EXPECT_EQ(on, GL_TRUE) << i;
    }
    // Leaves out only the colour flag, so attribute 1 must be switched off while 2 stays on.
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_Position | kMMVertexAttribFlag_TexCoords);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
    EXPECT_EQ(on, GL_FALSE);
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
    EXPECT_EQ(on, GL_TRUE);

    glDisableVertexAttribArray(0);
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_Position | kMMVertexAttribFlag_TexCoords);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
    EXPECT_EQ(on, GL_FALSE) << "an unchanged flag reached GL";
    // Switches off the attributes that this test turned on.
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_None);
}

TEST_F(GLStateCacheTest, ProgramsAndUniformValuesAreSentOnce)
{
    MMShaderCache* cache = MMShaderCache::sharedShaderCache();
    MMGLProgram* program = cache->programForKey(kMMShader_Position_uColor);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(cache->programForKey("NoSuchShader"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);

    program->use();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program->getProgram());

    int loc = program->getUniformLocationForName("u_color");
    ASSERT_GE(loc, 0);
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    // The result tells whether the bytes differ from those remembered for the location: red is
    // new, red again is not, green is. Location -1, which GL gives for a uniform that is not in
    // use, counts as no change.
    EXPECT_TRUE(program->updateUniformLocation(loc, red, sizeof(red)));
    EXPECT_FALSE(program->updateUniformLocation(loc, red, sizeof(red)));
    EXPECT_TRUE(program->updateUniformLocation(loc, green, sizeof(green)));
    EXPECT_FALSE(program->updateUniformLocation(-1, green, sizeof(green)));

    // Through the setters: a repeated value does not reach GL.
    program->setUniformLocationWith4fv(loc, red, 1);
    float readBack[4] = {};
    glGetUniformfv(program->getProgram(), loc, readBack);
    EXPECT_FLOAT_EQ(readBack[0], 1);
    glUniform4fv(loc, 1, green); // behind the cache's back
    program->setUniformLocationWith4fv(loc, red, 1);
    glGetUniformfv(program->getProgram(), loc, readBack);
    EXPECT_FLOAT_EQ(readBack[1], 1) << "a repeated value reached GL";

    // Built-in uniforms: only programs with a time uniform ask the director for time.
    EXPECT_FALSE(program->usesTime());
    EXPECT_GE(program->getUniformLocation(kMMUniformMVPMatrix), 0);
    // Purged last, because program belongs to the cache and is used up to this point.
    MMShaderCache::purgeSharedShaderCache();
}

TEST_F(GLStateCacheTest, AllBuiltInProgramsLink)
{
    MMShaderCache* cache = MMShaderCache::sharedShaderCache();
    const char* keys[] = {kMMShader_PositionTextureColor, kMMShader_PositionTextureColorAlphaTest,
                          kMMShader_PositionColor, kMMShader_PositionTexture, kMMShader_PositionTexture_uColor,
                          kMMShader_PositionTextureA8Color, kMMShader_Position_uColor,
                          kMMShader_PositionLengthTexureColor, kMMShader_ControlSwitch};
    for (const char* key : keys) {
        MMGLProgram* p = cache->programForKey(key);
        ASSERT_NE(p, nullptr) << key;
        GLint linked = 0;
        // Asks GL itself for the link result, as a non-null program alone would not prove it.
        glGetProgramiv(p->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key;
    }
    // Textured programs sample unit 0.
    MMGLProgram* textured = cache->programForKey(kMMShader_PositionTexture);
    EXPECT_GE(textured->getUniformLocation(kMMUniformSampler), 0);
    MMShaderCache::purgeSharedShaderCache();
}

TEST(GLProgramDeathTest, CompileFailureStopsWithTheInfoLog)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, which needs a context of its own. The pattern allows
    // line breaks between the message and the name, since the driver's log may span several lines.
    EXPECT_DEATH(
        {
            marmot::test::ensureGLContext(32, 32);
            MMGLProgram* p = new MMGLProgram();
            p->initWithVertexShaderByteArray("void main() { gl_Position = undefined_thing; }",
                                             "void main() { gl_FragColor = vec4(1.0); }");
        },
        "Failed to compile vertex shader:(.|\n)*undefined_thing");
}

TEST_F(GLStateCacheTest, AttributeChangesLeaveABoundVertexArrayFirst)
{
    // The extensions are loaded before asking for vertex array support and before the calls that
    // depend on it.
    mmGLLoadExtensions();
    if (!mmGLHasVAO())
        GTEST_SKIP() << "no GL_OES_vertex_array_object here";
    GLuint vao = 0;
    mmGLGenVertexArrays(1, &vao);
    ASSERT_NE(vao, 0u);
    mmGLBindVAO(vao);
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), vao);
    // Enabled attributes are part of the bound vertex array's state, so changing them now would
    // alter vao. The cache must go back to array 0 first.
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_Position);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    mmGLDeleteVertexArrays(1, &vao);
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_None);
}
