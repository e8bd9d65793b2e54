/*
 * Checks how MMParticleSystem reads its settings and texture from property lists, and how it
 * emits, ages, resets and removes particles. Tests write a plist into the fixture's resource tree,
 * create an MMParticleSystemQuad from it and call update() with fixed steps, so no real clock or
 * frame loop is involved. Random values come from one generator shared by the systems, which is
 * why tests that depend on them seed it before particles are born. Most plists start from
 * basicEmitter(), whose pool of 50 and life of 2 s give the counts expected here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "particle_test_support.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/textures/MMTexture2D.h"
#include "tests/support/DestructionWatch.h"

using namespace marmot;
using namespace marmot::test;

namespace {

class ParticleSystemTest : public ParticleTest {};

// Runs `seconds` of scripted time in steps of dt.
void run(MMParticleSystem* ps, float seconds, float dt = 0.1f)
{
    // Rounds the number of steps to the nearest whole one. A float quotient that comes out just
    // under a whole number would lose its last step if it were cut off instead.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) ps->update(dt);
}

// One way of packing the embedded image; the name becomes the end of the test's name.
struct EmbeddedCase {
    const char* name;
    bool gzip;
};

class EmbeddedImageTest : public ParticleSystemTest, public ::testing::WithParamInterface<EmbeddedCase> {};

TEST_P(EmbeddedImageTest, LoadsTheImageAndEmitsOnScriptedTime)
{
    PlistEntries e = basicEmitter();
    e["textureFileName"] = "spark.png";  // not on disk: the embedded image is used
    e["textureImageData"] = embeddedImage(8, 255, 255, 255, 255, GetParam().gzip);
    writePlist("fx/spark.plist", e);

    MMParticleSystem::setRandomSeed(7);
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create("fx/spark.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    // The embedded image is 8 pixels wide, so this width shows that the texture came from the
    // plist's own data.
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8u);
    EXPECT_EQ(ps->getTotalParticles(), 50u);
    // The plist gives no rate; it follows from the pool and the life, 50 / 2 s = 25 a second.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 25.0f);
    EXPECT_EQ(ps->getParticleCount(), 0u);

    run(ps, 1.0f);
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 25.0, 1.0);
    run(ps, 0.5f);
    // After 1.5 s, 25 * 1.5 = 37.5 particles are due. The count is whole and births fall on step
    // boundaries, hence the margin.
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 37.5, 1.5);

    // Steady state: deaths are refilled, never past the pool.
    unsigned int most = 0;
    // Four more seconds are two full lifetimes, so the pool has turned over. The lower bounds of
    // 47 and 45 leave room for particles that have died and are not yet replaced.
    for (int i = 0; i < 40; ++i) {
        ps->update(0.1f);
        ASSERT_LE(ps->getParticleCount(), 50u);
        most = std::max(most, ps->getParticleCount());
    }
    EXPECT_GE(most, 47u);
    EXPECT_GE(ps->getParticleCount(), 45u);
}

TEST_F(ParticleSystemTest, AFullPoolMakesEmissionWait)
{
    writePlist("long.plist", basicEmitter());
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create("long.plist");
    ASSERT_NE(ps, nullptr);
    // Changing the life after loading does not recompute the rate. In 2.5 s 62 particles would be
    // due, more than the pool of 50, and in the 5.5 s of the whole test none reaches the age of 10
    // s.
    ps->setLife(10);  // the rate stays 25 a second, nothing dies for a while
    run(ps, 2.5f);
    EXPECT_EQ(ps->getParticleCount(), 50u);
    EXPECT_TRUE(ps->isFull());
    run(ps, 3.0f);
    EXPECT_EQ(ps->getParticleCount(), 50u);
}

INSTANTIATE_TEST_SUITE_P(Compression, EmbeddedImageTest,
                         ::testing::Values(EmbeddedCase{"gzip", true}, EmbeddedCase{"zlib", false}),
                         [](const ::testing::TestParamInfo<EmbeddedCase>& i) { return std::string(i.param.name); });

TEST_F(ParticleSystemTest, SameSeedSameParticlesOtherSeedOthers)
{
    PlistEntries e = basicEmitter();
    // The basic emitter has no spread: its particles would all stand at the same spot whatever the
    // seed. The variances make positions depend on the random numbers.
    e["sourcePositionVariancex"] = "30";
    e["sourcePositionVariancey"] = "30";
    e["speed"] = "20";
    e["speedVariance"] = "15";
    e["angleVariance"] = "180";
    writePlist("var.plist", e);

    // Seeds first, then creates a new system and runs it for a second, so that each call starts
    // from the same state. Returns the x and y of the live particles in pool order.
    auto simulate = [](uint32_t seed) {
        MMParticleSystem::setRandomSeed(seed);
        MMParticleSystemQuad* ps = MMParticleSystemQuad::create("var.plist");
        EXPECT_NE(ps, nullptr);
        run(ps, 1.0f);
        std::vector<float> xy;
        for (unsigned int i = 0; i < ps->getParticleCount(); ++i) {
            xy.push_back(ps->getParticles()[i].pos.x);
            xy.push_back(ps->getParticles()[i].pos.y);
        }
        return xy;
    };
    std::vector<float> a = simulate(42), b = simulate(42), c = simulate(43);
    // Two empty lists would also compare equal, so the run must have produced particles.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Which image a texture name reaches, by the folder of the particle file.
TEST_F(ParticleSystemTest, TextureNamesFollowTheParticleFilesFolder)
{
    // The two images share a name but differ in width, 4 in the folder and 2 at the root, so the
    // width of the loaded texture tells which file was reached.
    fixture.writeResource("fx/fire.png", encodePng(solidRGBA(4, 4, 255, 0, 0, 255), 4, 4, true));
    fixture.writeResource("fire.png", encodePng(solidRGBA(2, 2, 0, 255, 0, 255), 2, 2, true));
    struct Case {
        const char* file;
        const char* textureName;
        unsigned int expectedWidth;
    } cases[] = {
        {"fx/fire.plist", "fire.png", 4},          // the file's folder is put in front
        {"fire.plist", "other/fire.png", 2},       // a foreign folder is dropped
        {"fx/fire.plist", "fx/fire.png", 4},       // the file's own folder is kept
        {"fx/fire.plist", "elsewhere/fire.png", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.textureName);
        PlistEntries e = basicEmitter();
        e["textureFileName"] = c.textureName;
        writePlist(c.file, e);
        MMParticleSystemQuad* ps = MMParticleSystemQuad::create(c.file);
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), c.expectedWidth);
    }
}

// Files and names that are refused or fail, with the log line each gives.
TEST_F(ParticleSystemTest, RefusedAndBrokenFiles)
{
    fixture.writeResource("secret.png", encodePng(solidRGBA(2, 2, 0, 0, 255, 255), 2, 2, true));
    // The three payloads fail at different stages or not at all: white inflates and decodes,
    // uncompressedPng is valid base64 but does not inflate, and notAnImage inflates but cannot be
    // decoded.
    std::string white = embeddedImage(4, 255, 255, 255, 255, true);
    std::string uncompressedPng = base64(encodePng(solidRGBA(2, 2, 1, 2, 3, 255), 2, 2, true));
    std::string notAnImage = base64(gzipCompress("hello, not an image"));
    const std::string secretAbs = fixture.resourcePath("secret.png");

    // One plist and its expected outcome. A refused texture name costs the system only its texture
    // and create() still succeeds, whereas bad settings or bad embedded data make create() return
    // null.
    struct Case {
        const char* label;
        const char* textureName;  // null: no key
        std::string imageData;
        PlistEntries overrides;
        bool loads;        // create() gives a system
        bool hasTexture;   // ... with a texture
        const char* log;   // expected in the log
    } cases[] = {
        {"absolute", "/etc/hostname", "", {}, true, false, "absolute paths are not allowed"},
        {"absolute to a real file", secretAbs.c_str(), "", {}, true, false, "absolute paths are not allowed"},
        // The file's folder replaces the name's: these stay in the tree.
        {"dot-dot", "../secret.png", "", {}, true, true, ""},
        {"dot-dot inside", "a/../../secret.png", "", {}, true, true, ""},
        {"above the tree", "..", "", {}, true, false, "leaves the resource tree"},
        {"above the tree from a folder", "x/..", "", {}, true, false, "leaves the resource tree"},
        {"names itself", "case.plist", "", {}, true, false, "names the particle file itself"},
        {"refused name, embedded image", "/tmp/x.png", white, {}, true, true, "refused"},
        {"emitter type 2", nullptr, "", {{"emitterType", "2"}}, false, false, "emitterType 2"},
        {"negative maxParticles", nullptr, "", {{"maxParticles", "-1"}}, false, false, "maxParticles -1"},
        {"huge maxParticles", nullptr, "", {{"maxParticles", "100000"}}, false, false, "maxParticles 100000"},
        {"bad base64", nullptr, "!!!!", {}, false, false, "not base64"},
        {"not compressed", nullptr, uncompressedPng, {}, false, false, "does not inflate"},
        {"not an image", nullptr, notAnImage, {}, false, false, "not an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlistEntries e = basicEmitter();
        if (c.textureName) e["textureFileName"] = c.textureName;
        if (!c.imageData.empty()) e["textureImageData"] = c.imageData;
        // Applied last, so an override replaces the value that basicEmitter() set for the same
        // key.
        for (const auto& o : c.overrides) e[o.first] = o.second;
        writePlist("case.plist", e);
        // A texture cached by an earlier case could otherwise be found by name and hide a failed
        // load.
        MMTextureCache::purgeSharedTextureCache();

        ::testing::internal::CaptureStdout();
        MMParticleSystemQuad* ps = MMParticleSystemQuad::create("case.plist");
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        ASSERT_EQ(ps != nullptr, c.loads);
        if (ps) {
            EXPECT_EQ(ps->getTexture() != nullptr, c.hasTexture);
        } else {
            // A refused file leaves nothing holding the system: its release frees it.
            DestructionWatch watch;
            // create() returned null and left no object to observe, so the same load is repeated
            // on an instance the test owns. The watch is set before the load, and one release must
            // then destroy the system; a reference left behind by the failed load would keep it
            // alive.
            MMParticleSystemQuad* refused = new MMParticleSystemQuad();
            watch.watch(refused);
            ::testing::internal::CaptureStdout();
            EXPECT_FALSE(refused->initWithFile("case.plist"));
            ::testing::internal::GetCapturedStdout();
            refused->release();
            EXPECT_TRUE(watch.destroyed(refused));
        }
    }

    // Unreadable files: missing, and not a property list.
    fixture.writeResource("garbage.plist", std::string("\x00\x01garbage", 9));
    // Both kinds of failure end the same way, with a null result and the same log text.
    for (const char* name : {"missing.plist", "garbage.plist"}) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(MMParticleSystemQuad::create(name), nullptr);
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("could not be read"), std::string::npos) << log;
    }
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndAutoRemoveLeavesTheParent)
{
    PlistEntries e = basicEmitter();
    // Half a second of emission and a life of 1 s: the last particles are born by about 0.5 s and
    // gone by about 1.5 s.
    e["duration"] = "0.5";
    e["particleLifespan"] = "1";
    writePlist("burst.plist", e);
    MMNode* parent = MMNode::create();
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create("burst.plist");
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    parent->addChild(ps);

    run(ps, 0.6f);
    EXPECT_FALSE(ps->isActive());
    // Six steps of 0.1 s pass the end, but the elapsed time is held at the duration instead of
    // reaching 0.6.
    EXPECT_FLOAT_EQ(ps->getElapsed(), 0.5f);
    unsigned int emitted = ps->getParticleCount();
    EXPECT_GT(emitted, 0u);
    run(ps, 0.2f);
    EXPECT_LE(ps->getParticleCount(), emitted);  // nothing new
    // Emission has stopped, yet at 0.8 s particles are still alive, so the system must not leave
    // its parent yet.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // Goes on to 1.8 s, past the last death, which is what triggers the removal.
    run(ps, 1.0f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, AutoRemoveWhileStillActiveWhenTheOnlyParticleDies)
{
    MMNode* parent = MMNode::create();
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create();
    ASSERT_NE(ps, nullptr);
    ps->setDuration(kMMParticleDurationInfinity);
    ps->setEmissionRate(1);
    ps->setLife(0.1f);
    ps->setAutoRemoveOnFinish(true);
    parent->addChild(ps);
    // At one particle a second, 0.6 s is not enough for a birth. An empty system in which nothing
    // has died stays with its parent.
    ps->update(0.6f);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // The emission time now adds up to 1.2 s, so one particle is born. The step of 0.6 s is longer
    // than its life of 0.1 s, so it dies at once; that death empties the pool and removes the
    // system even though emission has no end.
    ps->update(0.6f);  // one particle born and dead in the same step
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ConstantSizeAndConstantRadius)
{
    PlistEntries e = basicEmitter();
    // Start sizes spread around 8 by up to 3, so comparing each particle with its own first size
    // says more than comparing with a constant.
    e["startParticleSizeVariance"] = "3";
    e["finishParticleSize"] = "-1";
    writePlist("size.plist", e);
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create("size.plist");
    ASSERT_NE(ps, nullptr);
    // Seeding after create() is early enough here, since the random sizes are drawn at birth, in
    // the first update.
    MMParticleSystem::setRandomSeed(1);
    std::vector<float> born;
    ps->update(0.1f);
    for (unsigned int i = 0; i < ps->getParticleCount(); ++i) born.push_back(ps->getParticles()[i].size);
    // At 1.1 s nothing has reached the life of 2 s, so no slot has been reused and index i still
    // means the same particle.
    run(ps, 1.0f);
    for (unsigned int i = 0; i < born.size(); ++i) EXPECT_FLOAT_EQ(ps->getParticles()[i].size, born[i]);

    PlistEntries r = basicEmitter();
    r["emitterType"] = "1";
    r["maxRadius"] = "50";
    // A minimum radius of -1 means that the end radius equals the start radius, as the finish size
    // of -1 does for sizes. The particles then circle at 50 from the origin, and the rotation
    // changes their angle but not their distance.
    r["minRadius"] = "-1";
    r["rotatePerSecond"] = "90";
    writePlist("radius.plist", r);
    MMParticleSystemQuad* rs = MMParticleSystemQuad::create("radius.plist");
    ASSERT_NE(rs, nullptr);
    EXPECT_FLOAT_EQ(rs->getEndRadiusVar(), 0.0f);
    run(rs, 1.0f);
    ASSERT_GT(rs->getParticleCount(), 0u);
    for (unsigned int i = 0; i < rs->getParticleCount(); ++i) {
        EXPECT_NEAR(mmpLength(rs->getParticles()[i].pos), 50.0f, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, ResetKillsLiveParticlesAtTheNextUpdate)
{
    writePlist("basic.plist", basicEmitter());
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create("basic.plist");
    ASSERT_NE(ps, nullptr);
    ps->setDuration(0.3f);
    // Emission ends at 0.3 s while the particles live for 2 s, which gives a stopped system that
    // still has live particles to reset.
    run(ps, 0.5f);
    ASSERT_FALSE(ps->isActive());
    ASSERT_GT(ps->getParticleCount(), 0u);
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_FLOAT_EQ(ps->getElapsed(), 0.0f);
    // resetSystem() marks the particles as dead but leaves them in the pool; this update of zero
    // length takes them out before new ones can be emitted.
    ps->update(0.0f);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    run(ps, 0.2f);
    EXPECT_GT(ps->getParticleCount(), 0u);  // emitting again
}

TEST_F(ParticleSystemTest, BlendFunctionFollowsTheTexture)
{
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create();
    ASSERT_NE(ps, nullptr);
    std::vector<unsigned char> px(4 * 4 * 4, 200);

    // Raw data: not premultiplied.
    MMTexture2D* plain = new MMTexture2D();
    ASSERT_TRUE(plain->initWithData(px.data(), kMMTexture2DPixelFormat_RGBA8888, 4, 4, MMSize(4, 4)));
    ASSERT_FALSE(plain->hasPremultipliedAlpha());
    ps->setTexture(plain);
    // Colours that have not been multiplied by alpha need the source factor to do it while
    // blending, and the particle colours must then stay unmultiplied too.
    EXPECT_EQ(ps->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(ps->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(ps->getOpacityModifyRGB());
    ps->setBlendAdditive(true);
    EXPECT_TRUE(ps->isBlendAdditive());
    // Turning additive blending off must bring back the pair that suits the texture, not a fixed
    // default.
    ps->setBlendAdditive(false);
    EXPECT_EQ(ps->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    plain->release();

    // A decoded PNG with alpha is premultiplied.
    fixture.writeResource("pm.png", encodePng(solidRGBA(4, 4, 255, 255, 255, 128), 4, 4, true));
    MMTexture2D* pm = MMTextureCache::sharedTextureCache()->addImage("pm.png");
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(pm->hasPremultipliedAlpha());
    MMParticleSystemQuad* ps2 = MMParticleSystemQuad::create();
    ps2->setTexture(pm);
    // The colours already contain their alpha, so a source factor of GL_ONE avoids applying it
    // twice. The opacity flag goes on with it, so that the particle colours are multiplied by
    // alpha in the same way.
    EXPECT_EQ(ps2->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
    EXPECT_TRUE(ps2->getOpacityModifyRGB());
}

}  // namespace
