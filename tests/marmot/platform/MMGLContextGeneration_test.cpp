// GL objects that outlive their context (held by a node or a cache across a
// new window, as test after test makes one) must not delete what their old
// names mean in the new context: the same numbers name the new context's own
// programs, textures and buffers, which every sprite after it then lacks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "support/HeadlessHarness.h"

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

MMTexture2D* pixelTexture()
{
    const unsigned char white[4] = {255, 255, 255, 255};
    auto* texture = new MMTexture2D();
    texture->initWithData(white, kMMTexture2DPixelFormat_RGBA8888, 1, 1, MMSize(1, 1));
    return texture;
}

struct Holder {
    const char* name;
    // Makes the object in the current context; it is returned retained.
    std::function<MMObject*()> make;
};

const std::vector<Holder> kHolders = {
    {"a program from the shader cache",
     [] {
         MMGLProgram* program = MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor);
         program->retain();
         return static_cast<MMObject*>(program);
     }},
    {"a texture", [] { return static_cast<MMObject*>(pixelTexture()); }},
    {"a texture atlas",
     [] {
         MMTexture2D* texture = pixelTexture();
         MMTextureAtlas* atlas = MMTextureAtlas::createWithTexture(texture, 8);
         texture->release();
         atlas->retain();
         return static_cast<MMObject*>(atlas);
     }},
    {"a draw node",
     [] {
         MMDrawNode* node = MMDrawNode::create();
         node->retain();
         return static_cast<MMObject*>(node);
     }},
    {"a particle system",
     [] {
         MMParticleSystemQuad* particles = MMParticleSystemQuad::createWithTotalParticles(8);
         particles->retain();
         return static_cast<MMObject*>(particles);
     }},
};

// Programs, textures and buffers of the current context, each bound once so
// that GL counts its name as an object.
struct ContextObjects {
    std::vector<GLuint> programs;
    std::vector<GLuint> textures;
    std::vector<GLuint> buffers;

    explicit ContextObjects(int count)
    {
        for (int i = 0; i < count; ++i) programs.push_back(glCreateProgram());
        textures.resize(static_cast<size_t>(count));
        glGenTextures(count, textures.data());
        for (GLuint texture : textures) glBindTexture(GL_TEXTURE_2D, texture);
        buffers.resize(static_cast<size_t>(count));
        glGenBuffers(count, buffers.data());
        for (GLuint buffer : buffers) glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~ContextObjects()
    {
        for (GLuint program : programs) glDeleteProgram(program);
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    }
    // The objects GL no longer knows, the shader cache's programs of the
    // context included.
    std::vector<std::string> gone() const
    {
        std::vector<std::string> out;
        const char* keys[] = {kMMShader_PositionTextureColor, kMMShader_PositionTextureColorAlphaTest,
                              kMMShader_PositionColor, kMMShader_PositionTexture, kMMShader_PositionTexture_uColor,
                              kMMShader_PositionTextureA8Color, kMMShader_Position_uColor,
                              kMMShader_PositionLengthTexureColor, kMMShader_ControlSwitch};
        for (const char* key : keys) {
            const GLuint p = MMShaderCache::sharedShaderCache()->programForKey(key)->getProgram();
            if (!glIsProgram(p)) out.push_back(std::string(key) + " " + std::to_string(p));
        }
        for (GLuint p : programs)
            if (!glIsProgram(p)) out.push_back("program " + std::to_string(p));
        for (GLuint t : textures)
            if (!glIsTexture(t)) out.push_back("texture " + std::to_string(t));
        for (GLuint b : buffers)
            if (!glIsBuffer(b)) out.push_back("buffer " + std::to_string(b));
        return out;
    }
};

}  // namespace

TEST(GLContextGeneration, AnObjectOfAnEarlierContextLeavesTheNewContextsObjects)
{
    for (const Holder& holder : kHolders) {
        SCOPED_TRACE(holder.name);
        MMObject* stale = nullptr;
        {
            HeadlessHarness before(64, 64);
            ASSERT_TRUE(before.ok());
            stale = holder.make();
            ASSERT_NE(stale, nullptr);
        }
        HeadlessHarness after(64, 64);
        ASSERT_TRUE(after.ok());
        // A new context numbers its objects from the start again: these take
        // the numbers the stale object holds.
        ContextObjects objects(64);
        ASSERT_TRUE(objects.gone().empty());
        stale->release();
        EXPECT_EQ(objects.gone(), std::vector<std::string>());
    }
}

TEST(GLContextGeneration, AnObjectDeletesItsNamesInItsOwnContext)
{
    HeadlessHarness h(64, 64);
    ASSERT_TRUE(h.ok());
    MMTexture2D* texture = pixelTexture();
    const GLuint name = texture->getName();
    ASSERT_TRUE(glIsTexture(name));
    texture->release();
    EXPECT_FALSE(glIsTexture(name)) << "a texture released in its own context left its GL texture";
}
