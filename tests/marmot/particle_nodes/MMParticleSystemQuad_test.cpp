/*
 * Checks the vertex data that MMParticleSystemQuad keeps for its particles, four corners and six
 * indices each, and then what is drawn from it. Most tests skip the frame loop: they write one
 * hand-made particle or step the system with update(), then read the quads and indices directly.
 * The last test loads two emitters from property lists, lets the director's loop run them and
 * reads pixels back. Positions and colours are written per particle, while texture coordinates and
 * indices are filled in for the whole pool, so they can be checked with no particle alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "particle_test_support.h"
#include "marmot/MMDirector.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/textures/MMTexture2D.h"

using namespace marmot;
using namespace marmot::test;

namespace {

class ParticleQuadTest : public ParticleTest {};

TEST_F(ParticleQuadTest, CornersOfPlainAndRotatedParticles)
{
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create();
    ASSERT_NE(ps, nullptr);
    sCCParticle p;
    // Zeroing gives the fields not set below a known value, above all a rotation of 0 for the
    // first check.
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    p.size = 10;
    p.color = mmc4f(1, 1, 1, 1);
    ps->updateQuadWithParticle(&p, MMPoint(100, 50));
    // A reference into the system's own array, so it also shows the result of the second write
    // below. A size of 10 reaches 5 to each side of (100, 50).
    const mmV3F_C4B_T2F_Quad& q = ps->getQuads()[0];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 95);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 45);
    EXPECT_FLOAT_EQ(q.br.vertices.x, 105);
    EXPECT_FLOAT_EQ(q.br.vertices.y, 45);
    EXPECT_FLOAT_EQ(q.tl.vertices.x, 95);
    EXPECT_FLOAT_EQ(q.tl.vertices.y, 55);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 105);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 55);

    // Positive rotation turns clockwise: the bottom-left corner (-5, -5) moves to (-5, 5), and the
    // top-right (5, 5) to (5, -5).
    p.rotation = 90;
    ps->updateQuadWithParticle(&p, MMPoint(0, 0));
    EXPECT_NEAR(q.bl.vertices.x, -5, 1e-4);
    EXPECT_NEAR(q.bl.vertices.y, 5, 1e-4);
    EXPECT_NEAR(q.tr.vertices.x, 5, 1e-4);
    EXPECT_NEAR(q.tr.vertices.y, -5, 1e-4);
}

TEST_F(ParticleQuadTest, ColourBytesWithAndWithoutOpacityModifyingRGB)
{
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create();
    ASSERT_NE(ps, nullptr);
    sCCParticle p;
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    p.size = 2;
    p.color = mmc4f(1, 0.5f, 0, 0.5f);
    struct Case {
        bool modify;
        // Bytes are truncated, not rounded: 0.5 * 255 = 127.5 gives 127. With the flag on, colour
        // is first multiplied by alpha, so green is 0.5 * 0.5 * 255 = 63.75, stored as 63. Alpha
        // is the same either way.
        uint8_t r, g, b, a;
    } cases[] = {{true, 127, 63, 0, 127}, {false, 255, 127, 0, 127}};
    for (const Case& c : cases) {
        // Set before the quad is written, since the multiplication happens while its colours are
        // filled in.
        ps->setOpacityModifyRGB(c.modify);
        ps->updateQuadWithParticle(&p, MMPoint(0, 0));
        const mmV3F_C4B_T2F_Quad& q = ps->getQuads()[0];
        for (const mmV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
            EXPECT_EQ(v->colors.r, c.r);
            EXPECT_EQ(v->colors.g, c.g);
            EXPECT_EQ(v->colors.b, c.b);
            EXPECT_EQ(v->colors.a, c.a);
        }
    }
}

TEST_F(ParticleQuadTest, IndicesAndTextureCoordinates)
{
    MMParticleSystemQuad* ps = MMParticleSystemQuad::createWithTotalParticles(3);
    ASSERT_NE(ps, nullptr);
    // The third quad owns vertices 8 to 11 and the indices from 2 * 6 = 12 on. Its two triangles
    // share the edge between 9 and 10.
    const unsigned short expected[] = {8, 9, 10, 11, 10, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ps->getIndices()[12 + i], expected[i]);

    std::vector<unsigned char> px(8 * 4 * 4, 255);
    MMTexture2D* tex = new MMTexture2D();
    ASSERT_TRUE(tex->initWithData(px.data(), kMMTexture2DPixelFormat_RGBA8888, 8, 4, MMSize(8, 4)));
    // On an 8 x 4 texture the rectangle spans 2 to 6 across and 1 to 3 down, so u runs from 2/8 to
    // 6/8 and v from 1/4 to 3/4, with the top of the quad at the smaller v.
    ps->setTextureWithRect(tex, MMRect(2, 1, 4, 2));
    const mmV3F_C4B_T2F_Quad& q = ps->getQuads()[2];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.25f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 0.75f);
    tex->release();
}

TEST_F(ParticleQuadTest, GrowingRestartsWithZeroedQuadsAndKeepsTextureCoordinates)
{
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create();
    ASSERT_NE(ps, nullptr);
    std::vector<unsigned char> px(4 * 4 * 4, 255);
    MMTexture2D* tex = new MMTexture2D();
    ASSERT_TRUE(tex->initWithData(px.data(), kMMTexture2DPixelFormat_RGBA8888, 4, 4, MMSize(4, 4)));
    ps->setTexture(tex);
    tex->release();
    ps->setEmissionRate(100);
    ps->setLife(5);
    ps->setStartSize(4);
    ps->setEndSize(kMMParticleStartSizeEqualToEndSize);
    ps->setDuration(kMMParticleDurationInfinity);
    ps->update(0.5f);
    // Without live particles first, the zeroed positions below would prove nothing about the
    // restart.
    ASSERT_GT(ps->getParticleCount(), 0u);

    ps->setTotalParticles(300);
    EXPECT_EQ(ps->getTotalParticles(), 300u);
    for (unsigned int i = 0; i < 300; ++i) {
        EXPECT_EQ(ps->getQuads()[i].tl.vertices.x, 0.0f);
        EXPECT_FLOAT_EQ(ps->getQuads()[i].br.texCoords.u, 1.0f);
    }
    // The last quad's fourth index must be its last vertex, 299 * 4 + 3 = 1199.
    EXPECT_EQ(ps->getIndices()[299 * 6 + 3], 299 * 4 + 3);
    // A step of zero length lets the dead particles be removed without giving emission any time to
    // add new ones.
    ps->update(0.0f);
    EXPECT_EQ(ps->getParticleCount(), 0u);  // every live particle died at the next update

    // Past the 16-bit index range: refused, nothing changes.
    ::testing::internal::CaptureStdout();
    // Each quad takes four vertices, so 16-bit indices can address at most 65536 / 4 = 16384
    // quads.
    ps->setTotalParticles(kMMParticleMaxTotal + 1);
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ps->getTotalParticles(), 300u);
    EXPECT_NE(log.find("exceed"), std::string::npos);
}

TEST_F(ParticleQuadTest, WithoutTextureUpdatesButDrawsNothing)
{
    MMParticleSystemQuad* ps = MMParticleSystemQuad::create();
    ASSERT_NE(ps, nullptr);
    ps->setEmissionRate(50);
    ps->setLife(2);
    ps->setStartSize(4);
    ps->update(0.5f);
    EXPECT_GT(ps->getParticleCount(), 0u);
    // The draw counter is global, so it is compared with its value just before the call, not with
    // zero.
    unsigned int before = g_uNumberOfDraws;
    ps->draw();
    EXPECT_EQ(g_uNumberOfDraws, before);
}

class ParticleDrawTest : public ParticleRenderTest {};

// A red and a (rotated) blue emitter drawn by the frame loop and read back.
TEST_F(ParticleDrawTest, QuadsAreDrawnWhereTheParticlesAre)
{
    PlistEntries e = basicEmitter();
    e["startParticleSize"] = "24";
    // The image is white, so the colour on screen comes from the particle alone.
    e["textureImageData"] = embeddedImage(8, 255, 255, 255, 255, true);
    e["sourcePositionx"] = "40";
    e["sourcePositiony"] = "40";
    fixture->writeResource("red.plist", particlePlist(e));
    // The same entries are reused after red.plist is written; only colour, position and rotation
    // change for the blue emitter.
    e["startColorRed"] = e["finishColorRed"] = "0";
    e["startColorBlue"] = e["finishColorBlue"] = "1";
    e["sourcePositionx"] = "90";
    e["sourcePositiony"] = "90";
    e["rotationStart"] = e["rotationEnd"] = "45";
    fixture->writeResource("blue.plist", particlePlist(e));

    MMParticleSystem::setRandomSeed(3);
    MMParticleSystemQuad* red = MMParticleSystemQuad::create("red.plist");
    MMParticleSystemQuad* blue = MMParticleSystemQuad::create("blue.plist");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    scene->addChild(red);
    scene->addChild(blue);
    // Six frames make 0.2 s, about five particles at 25 a second, all standing on the emitter's
    // position.
    harness->frames(6, 1.0 / 30);
    ASSERT_GT(red->getParticleCount(), 0u);

    auto px = harness->pixel(40, 40);
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[2], 50);
    px = harness->pixel(90, 90);
    EXPECT_GT(px[2], 200);
    EXPECT_LT(px[0], 50);
    // The blue square turned by 45 degrees reaches along the diagonal axes only.
    px = harness->pixel(90, 90 + 15);
    // A square of 24 has a half diagonal of 12 * 1.414 = about 17, so 15 straight up is inside
    // once it is turned. The next probe, 11 along both axes, would be inside an unturned square
    // but falls outside the turned one.
    EXPECT_GT(px[2], 200);
    px = harness->pixel(90 + 11, 90 + 11);
    EXPECT_LT(px[2], 50);
    // Nothing elsewhere.
    px = harness->pixel(10, 110);
    EXPECT_LT(px[0] + px[1] + px[2], 30);
}

}  // namespace
