/*
 * Exercises the shared configuration store through its typed getters and through the GL facts that
 * appear only once gatherGPUInfo has run. Both tests read the same process-wide object, so the
 * fixture purges it before and after each one. The GPU test depends on that, because it first
 * expects the limits to be unset.
 */
#include <gtest/gtest.h>

#include "marmot/MMConfiguration.h"
#include "marmot/cocoa/MMDouble.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMString.h"
#include "support/GLTestContext.h"

#include <string>

using namespace marmot;

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { MMConfiguration::purgeConfiguration(); }
    void TearDown() override { MMConfiguration::purgeConfiguration(); }
};

TEST_F(ConfigurationTest, TypedGettersFallBackToTheDefault)
{
    MMConfiguration* conf = MMConfiguration::sharedConfiguration();
    EXPECT_STREQ(conf->getCString("marmot.version"), "marmot 2.2.6");
    EXPECT_DOUBLE_EQ(conf->getNumber("marmot.x.fps", 60), 60);
    // The default is the opposite of the expected value here and on the next line, so a missing
    // key fails the check instead of passing through its default.
    EXPECT_FALSE(conf->getBool("marmot.x.compiled_with_profiler", true));
    EXPECT_TRUE(conf->getBool("marmot.x.compiled_with_gl_state_cache", false));
    // A value of another type is the caller's default.
    EXPECT_STREQ(conf->getCString("marmot.x.compiled_with_profiler", "dflt"), "dflt");
    EXPECT_DOUBLE_EQ(conf->getNumber("marmot.version", 7), 0); // a string's own number value

    conf->setObject("n.double", MMDouble::create(2.5));
    conf->setObject("n.float", MMFloat::create(2.5f));
    conf->setObject("n.text", MMString::create("3.25"));
    conf->setObject("b.text", MMString::create("true"));
    EXPECT_DOUBLE_EQ(conf->getNumber("n.double", 1), 2.5);
    EXPECT_DOUBLE_EQ(conf->getNumber("n.float", 1), 1); // floats are not read
    EXPECT_DOUBLE_EQ(conf->getNumber("n.text", 1), 3.25);
    EXPECT_TRUE(conf->getBool("b.text", false));
    EXPECT_NE(conf->dumpInfo().find("marmot 2.2.6"), std::string::npos);
}

TEST_F(ConfigurationTest, GPUInfoComesFromTheContext)
{
    MMConfiguration* conf = MMConfiguration::sharedConfiguration();
    // Nothing has been gathered since the purge in SetUp, so the limit reads 0 and the flags read
    // false.
    EXPECT_EQ(conf->getMaxTextureSize(), 0);
    EXPECT_FALSE(conf->supportsNPOT());
    EXPECT_FALSE(conf->getBool("gl.supports_NPOT", false));

    // The context has to exist before gatherGPUInfo, which takes its values from it.
    ASSERT_TRUE(marmot::test::ensureGLContext(16, 16));
    conf->gatherGPUInfo();
    EXPECT_GE(conf->getMaxTextureSize(), 64);
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_TRUE(conf->getBool("gl.supports_NPOT", false));
    EXPECT_GT(conf->getMaxTextureUnits(), 0);
    EXPECT_DOUBLE_EQ(conf->getNumber("gl.max_texture_size", 0), conf->getMaxTextureSize());
    EXPECT_NE(std::string(conf->getCString("gl.version", "")), "");
    EXPECT_EQ(conf->supportsShareableVAO(), conf->checkForGLExtension("vertex_array_object"));
    // Negating the expected answer as the default makes an absent key fail whichever way the
    // driver answers.
    EXPECT_EQ(conf->getBool("gl.supports_vertex_array_object", !conf->supportsShareableVAO()),
              conf->supportsShareableVAO());
}
