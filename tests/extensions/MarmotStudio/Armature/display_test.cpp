// Skins drawn by a running armature, read back by pixels: skins sharing a
// texture go out in one draw call, displays switch by index and by key frame,
// colour cascades, and collider contours follow their bone in world space.

#include <cmath>

#include "armature_node_support.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourVertex2.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "extensions/MarmotStudio/Armature/display/MMDecorativeDisplay.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "extensions/MarmotStudio/Armature/display/MMSkin.h"
#include "extensions/MarmotStudio/Armature/physics/ColliderBody.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "extensions/MarmotStudio/Armature/datas/MMParticleDisplayData.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "tests/marmot/particle_nodes/particle_test_support.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"
#include "tests/support/ArmatureFixtures.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

namespace marmot {
namespace test {
namespace {

using extension::MMSkin;

const double kHalfPi = 1.5707963267948966;

// Draws armatures through the scene and harness of SpriteRenderTest and reads pixels back. The
// sheet is packed from solid 16x16 frames, so the colour at a bone's place tells which skin is
// shown there.
class ArmatureDisplay : public SpriteRenderTest {
protected:
    void SetUp() override
    {
        SpriteRenderTest::SetUp();
        extension::MMArmatureDataManager::purge();
        tools::SpriteSheetPacker packer;
        packer.addSolidFrame("red.png", 16, 16, 255, 0, 0, 255);
        packer.addSolidFrame("green.png", 16, 16, 0, 255, 0, 255, 0, {false, true, {}});
        packer.addSolidFrame("blue.png", 16, 16, 0, 0, 255, 255);
        ASSERT_TRUE(packer.pack());
        ASSERT_TRUE(packer.writeFiles(fixture->resourcePath("armature"), "parts", 2));
        // Registers the frames by name, which is how the skins' display names find them; the check
        // after it catches a bad sheet before the test body runs.
        frames()->addSpriteFramesWithFile("armature/parts.plist");
        ASSERT_NE(frames()->spriteFrameByName("red.png"), nullptr);
    }
    void TearDown() override
    {
        // Nodes leave the scene first, then pending autoreleased objects go, then the records; the
        // base, whose scene is used here, is taken down last.
        scene->removeAllChildrenWithCleanup(true);
        MMPoolManager::sharedPoolManager()->pop();
        extension::MMArmatureDataManager::purge();
        SpriteRenderTest::TearDown();
    }

    // Registers size, pivot and collider outlines under a name without the file extension; the
    // picture itself comes from the sheet. Each inner list is one contour.
    static void addTexture(const char* name, std::vector<std::vector<MMPoint>> contours = {})
    {
        extension::MMTextureData* texture = extension::MMTextureData::create();
        texture->name = name;
        texture->width = texture->height = 16;
        // Half of 16 puts the pivot in the middle, so a skin at (30, 40) covers x 22 to 38 and y
        // 32 to 48.
        texture->pivotX = texture->pivotY = 0.5f;
        for (const auto& contour : contours) {
            extension::MMContourData* data = extension::MMContourData::create();
            for (const MMPoint& p : contour) data->addVertex(p);
            texture->addContourData(data);
        }
        extension::MMArmatureDataManager::sharedArmatureDataManager()->addTextureData(name, texture);
    }

    // "duo": bone "left" at (30, 40) showing red (display 0) or blue (display 1), bone
    // "right" at (90, 40) turned a quarter showing green. Red and green carry contours.
    // Movement "stand" shows display 0 on both; "swap" switches left to blue at frame 3.
    MMArmature* duo()
    {
        addTexture("red", {{MMPoint(0, 0), MMPoint(10, 0), MMPoint(0, 10)}});
        addTexture("green", {{MMPoint(10, 0)}});
        addTexture("blue");
        ArmatureRecords records("duo");
        MMBoneData* left = records.bone("left", "", 30, 40);
        ArmatureRecords::addSkin(left, "red.png");
        ArmatureRecords::addSkin(left, "blue");  // with or without extension: the same frame
        MMBoneData* right = records.bone("right", "", 90, 40, static_cast<float>(kHalfPi), 1);
        ArmatureRecords::addSkin(right, "green.png");
        MMMovementData* stand = records.movement("stand", 1, 0, 1, false);
        ArmatureRecords::key(ArmatureRecords::track(stand, "left"), 0, 0, 0);
        ArmatureRecords::key(ArmatureRecords::track(stand, "right"), 0, 0, 0);
        MMMovementData* swap = records.movement("swap", 9, 0, 8, false);
        MMMovementBoneData* leftTrack = ArmatureRecords::track(swap, "left");
        // The last two arguments are rotation and display index, so red shows from frame 0, and
        // blue from frame 3 to the end.
        ArmatureRecords::key(leftTrack, 0, 0, 0, 0, 0);
        ArmatureRecords::key(leftTrack, 3, 0, 0, 0, 1);
        ArmatureRecords::key(leftTrack, 8, 0, 0, 0, 1);
        ArmatureRecords::key(ArmatureRecords::track(swap, "right"), 0, 0, 0);
        records.registerWithManager();
        // Not retained: a test keeps the armature alive past the pool by putting it in the scene.
        return MMArmature::create("duo");
    }

    std::string at(int x, int y) { return rgb(harness->pixel(x, y)); }

    // The counter is only reset when the statistics are shown.
    void showCounted(MMNode* content)
    {
        // Zeroed right before show, so the tests can read the counter straight afterwards as the
        // draws of this content.
        g_uNumberOfDraws = 0;
        show(content);
    }
};

TEST_F(ArmatureDisplay, TwoSkinsOnOneTextureAreDrawnInOneCall)
{
    MMArmature* armature = duo();
    ASSERT_NE(armature, nullptr);
    MMSkin* red = static_cast<MMSkin*>(armature->getBone("left")->getDisplayRenderNode());
    MMSkin* green = static_cast<MMSkin*>(armature->getBone("right")->getDisplayRenderNode());
    ASSERT_TRUE(red && green);
    EXPECT_EQ(red->getDisplayName(), "red.png");
    ASSERT_NE(red->getTextureAtlas(), nullptr);
    // A shared atlas is what lets both skins go out together, since the call draws from one
    // texture.
    EXPECT_EQ(red->getTextureAtlas(), green->getTextureAtlas());

    showCounted(armature);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    EXPECT_EQ(at(30, 40), "255,0,0");
    EXPECT_EQ(at(23, 33), "255,0,0");  // the 16x16 skin is centred on its bone
    EXPECT_EQ(at(20, 40), "0,0,0");
    EXPECT_EQ(at(90, 40), "0,255,0");
    EXPECT_EQ(at(60, 40), "0,0,0");

    // The armature moves as one node.
    armature->setPosition(10, 20);
    harness->frame(1.0 / 60);
    EXPECT_EQ(at(40, 60), "255,0,0");
    EXPECT_EQ(at(100, 60), "0,255,0");
    EXPECT_EQ(at(30, 40), "0,0,0");
}

TEST_F(ArmatureDisplay, SkinWithItsOwnBlendFunctionIsDrawnAlone)
{
    MMArmature* armature = duo();
    // A draw call runs with one blend function, so the two skins can't share one. Adding red to a
    // black background still gives plain red, which keeps the pixel checks valid.
    armature->getBone("left")->setBlendFunc(mmBlendFunc{MM_GL_SRC_ALPHA, MM_GL_ONE});
    showCounted(armature);
    EXPECT_EQ(g_uNumberOfDraws, 2u);
    EXPECT_EQ(at(30, 40), "255,0,0");
    EXPECT_EQ(at(90, 40), "0,255,0");
}

TEST_F(ArmatureDisplay, DisplaysSwitchByIndexAndByKeyFrame)
{
    MMArmature* armature = duo();
    MMBone* left = armature->getBone("left");
    show(armature);
    ASSERT_EQ(at(30, 40), "255,0,0");

    left->changeDisplayWithIndex(1, false);
    harness->frame(1.0 / 60);
    EXPECT_EQ(at(30, 40), "0,0,255");
    EXPECT_EQ(left->getDisplayRenderNodeType(), extension::DISPLAY_SPRITE);

    left->changeDisplayWithIndex(-1, false);
    // The node and its type change at once, while the pixels need another frame to be drawn.
    EXPECT_EQ(left->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(left->getDisplayRenderNodeType(), extension::DISPLAY_NONE);
    harness->frame(1.0 / 60);
    EXPECT_EQ(at(30, 40), "0,0,0");
    EXPECT_EQ(at(90, 40), "0,255,0");

    // Coming back, the skin takes the bone's current colour.
    armature->setColor(mmc3(128, 255, 255));
    // The colour changed while the skin was hidden: 255 red times 128/255 gives the 128 below, and
    // green and blue were 0 anyway.
    left->changeDisplayWithIndex(0, false);
    harness->frame(1.0 / 60);
    EXPECT_EQ(at(30, 40), "128,0,0");
    armature->setColor(mmc3(255, 255, 255));

    // A key frame switches the display: frame 3 is passed in the second 1/30 s frame.
    armature->getAnimation()->play("swap");
    // Each 1/30 s covers two data frames: the first step ends on frame 2, before the key, the
    // second on frame 4, after it.
    harness->frame(1.0 / 30);
    EXPECT_EQ(at(30, 40), "255,0,0");
    harness->frame(1.0 / 30);
    EXPECT_EQ(at(30, 40), "0,0,255");
    EXPECT_EQ(left->getDisplayManager()->getCurrentDisplayIndex(), 1);
}

TEST_F(ArmatureDisplay, ColliderVerticesFollowTheirBoneInWorldSpace)
{
    MMArmature* armature = duo();
    MMBone* left = armature->getBone("left");
    MMBone* right = armature->getBone("right");
    scene->addChild(armature);
    armature->setPosition(100, 0);
    // Collider vertices are worked out while the armature updates, not when the list is read, so
    // frames have to run after the move.
    harness->frame(1.0 / 60);
    harness->frame(1.0 / 60);

    // Flattens the vertices of the bone's bodies into one list. It is meant for a bone whose shown
    // display has contours, as the body list is null for one without.
    auto vertices = [](MMBone* bone) {
        std::vector<std::pair<float, float>> out;
        MMArray* bodies = bone->getColliderBodyList();
        MMObject* body = nullptr;
        MMARRAY_FOREACH(bodies, body)
        {
            MMObject* vertex = nullptr;
            MMARRAY_FOREACH(static_cast<extension::ColliderBody*>(body)->getCalculatedVertexList(), vertex)
            {
                auto* v = static_cast<extension::MMContourVertex2*>(vertex);
                // Rounded to thousandths so that float error from the turn and the shifts doesn't
                // break the exact comparison.
                out.emplace_back(std::round(v->x * 1000) / 1000, std::round(v->y * 1000) / 1000);
            }
        }
        return out;
    };
    typedef std::vector<std::pair<float, float>> Points;
    // Contour points are relative to the skin's pivot, the bone's place.
    EXPECT_EQ(vertices(left), (Points{{130, 40}, {140, 40}, {130, 50}}));
    // The right bone is turned a quarter clockwise: (10, 0) points down.
    EXPECT_EQ(vertices(right), (Points{{190, 30}}));

    // Blue has no contours; the red body stops following while it is not shown.
    left->changeDisplayWithIndex(1, false);
    EXPECT_EQ(left->getColliderBodyList(), nullptr);
    // Moved while red is hidden, to show that its vertices keep their old place: they still read
    // 130 and 140 after red is back.
    armature->setPosition(0, 0);
    harness->frame(1.0 / 60);
    harness->frame(1.0 / 60);
    left->changeDisplayWithIndex(0, false);
    EXPECT_EQ(vertices(left), (Points{{130, 40}, {140, 40}, {130, 50}}));
    harness->frame(1.0 / 60);  // shown again: followed on the next dirty update
    // A one-unit move makes the transform dirty, which brings the vertices up to date: bone (30,
    // 40) plus (0, 1).
    armature->setPosition(0, 1);
    harness->frame(1.0 / 60);
    harness->frame(1.0 / 60);
    EXPECT_EQ(vertices(left), (Points{{30, 41}, {40, 41}, {30, 51}}));
}

TEST_F(ArmatureDisplay, MissingFrameGivesADisplayThatShowsNothing)
{
    ArmatureRecords records("ghost");
    ArmatureRecords::addSkin(records.bone("body", "", 10, 10), "nowhere.png");
    ArmatureRecords::addSkin(records.armature->getBoneData("body"), "");
    ArmatureRecords::key(ArmatureRecords::track(records.movement("still", 1, 0, 1, false), "body"), 0, 0, 0);
    records.registerWithManager();
    MMArmature* armature = MMArmature::create("ghost");
    ASSERT_NE(armature, nullptr);
    MMBone* body = armature->getBone("body");
    // A missing frame spoils just this display: the armature is still created, and the bone
    // reports no node and DISPLAY_NONE.
    EXPECT_EQ(body->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(body->getDisplayRenderNodeType(), extension::DISPLAY_NONE);
    // An empty display name gives an empty skin, of no size.
    body->changeDisplayWithIndex(1, false);
    ASSERT_NE(body->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(body->getDisplayRenderNode()->getContentSize().width, 0);
    show(armature);
    EXPECT_EQ(at(10, 10), "0,0,0");
}

TEST_F(ArmatureDisplay, ParticleDisplayEmitsAtItsBone)
{
    PlistEntries e = basicEmitter();
    e["startParticleSize"] = "16";
    // The image travels inside the plist, so no texture file is needed.
    e["textureImageData"] = embeddedImage(8, 255, 255, 255, 255, true);
    fixture->writeResource("armature/sparks.plist", particlePlist(e));

    ArmatureRecords records("torch");
    MMBoneData* flame = records.bone("flame", "", 60, 80);
    extension::MMParticleDisplayData* sparks = extension::MMParticleDisplayData::create();
    sparks->displayType = extension::DISPLAY_PARTICLE;
    sparks->displayName = "armature/sparks.plist";
    flame->addDisplayData(sparks);
    ArmatureRecords::addSkin(records.bone("base", "", 20, 20), "blue.png");
    MMMovementData* burn = records.movement("burn", 1, 0, 1, false);
    ArmatureRecords::key(ArmatureRecords::track(burn, "flame"), 0, 0, 0);
    ArmatureRecords::key(ArmatureRecords::track(burn, "base"), 0, 0, 0);
    records.registerWithManager();
    // A fixed seed makes the emission the same on each run; it is set before the system exists.
    MMParticleSystem::setRandomSeed(3);
    MMArmature* armature = MMArmature::create("torch");
    ASSERT_NE(armature, nullptr);
    MMBone* bone = armature->getBone("flame");
    ASSERT_EQ(bone->getDisplayRenderNodeType(), extension::DISPLAY_PARTICLE);
    auto* system = dynamic_cast<MMParticleSystemQuad*>(bone->getDisplayRenderNode());
    ASSERT_NE(system, nullptr);
    show(armature);
    harness->frames(6, 1.0 / 30);
    EXPECT_GT(system->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(system->getPositionX(), 60);
    auto px = harness->pixel(60, 80);
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[2], 50);
    EXPECT_EQ(at(20, 20), "0,0,255");  // the skin still drawn around the particles
    EXPECT_EQ(at(110, 20), "0,0,0");

    // Hidden and shown again: the emission starts over.
    bone->changeDisplayWithIndex(-1, false);
    harness->frame(1.0 / 30);
    EXPECT_EQ(at(60, 80), "0,0,0");
    // Hiding doesn't reset the system; its clock goes back to 0 on the switch to display 0 below.
    EXPECT_GT(system->getElapsed(), 0);
    bone->changeDisplayWithIndex(0, false);
    EXPECT_EQ(system->getElapsed(), 0);
}

TEST_F(ArmatureDisplay, ExportedArmatureWithANestedArmatureDrawsInOneCallAndPlays)
{
    tools::SpriteSheetPacker packer;
    packer.addSolidFrame("hero_body_a.png", 12, 12, 255, 0, 0, 255);
    packer.addSolidFrame("hero_body_b.png", 12, 12, 0, 255, 0, 255);
    packer.addSolidFrame("weapon_blade.png", 6, 12, 0, 0, 255, 255);
    ASSERT_TRUE(packer.pack());
    // The test doesn't load this sheet itself: the files have to be on disk before
    // addArmatureFileInfo, which brings in the frames along with the records.
    ASSERT_TRUE(packer.writeFiles(fixture->resourcePath("hero"), "hero0", 2));
    HeroExportOptions options;
    options.version = 1.0f;
    fixture->writeResource("hero/hero.ExportJson", heroExportJson(options));
    extension::MMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo("hero/hero.ExportJson");

    MMArmature* hero = MMArmature::create("hero");
    ASSERT_NE(hero, nullptr);
    hero->retain();
    MMBone* arm = hero->getBone("arm");
    ASSERT_NE(arm->getChildArmature(), nullptr);
    EXPECT_EQ(arm->getChildArmature()->getName(), "weapon");
    EXPECT_EQ(hero->getBone("body")->getDisplayRenderNodeType(), extension::DISPLAY_SPRITE);

    // The body's skin and the nested armature's blade share one sheet: one draw call.
    hero->setPosition(40, 20);
    hero->setScale(2);
    showCounted(hero);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    // At scale 2 the 12x12 body spans 576 pixels and the 6x12 blade 288; the limits below leave
    // room for overlap and turned edges.
    int red = 0, blue = 0;
    const std::vector<uint8_t>& frame = harness->lastFrame();
    // Four bytes make a pixel, and testing i + 3 keeps the reads inside the buffer. Each
    // comparison adds 0 or 1.
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        red += frame[i] > 200 && frame[i + 1] < 50 && frame[i + 2] < 50;
        blue += frame[i] < 50 && frame[i + 1] < 50 && frame[i + 2] > 200;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 50);

    // "attack": a 2-frame transition, then 10 frames once; the body's frame 5 raises "strike".
    scene->removeAllChildrenWithCleanup(true);
    // Out of the scene, the hero is updated by the loop alone, so log.tick counts its updates
    // exactly.
    EventLog log;
    log.listen(hero);
    hero->getAnimation()->setFrameEventCallFunc(&log, frameEvent_selector(EventLog::onFrame));
    hero->getAnimation()->play("attack");
    for (int i = 0; i < 8; ++i) {
        log.tick++;
        hero->update(kTick);
    }
    // Two data frames go by per tick: tick 1 uses up the 2-frame transition and raises START, the
    // 10 frames take ticks 2 to 6, and COMPLETE comes at 6. Ticks 7 and 8 show that nothing more
    // arrives.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].tick, 1);
    EXPECT_EQ(log.events[0].type, extension::MOVEMENT_START);
    EXPECT_EQ(log.events[1].tick, 6);
    EXPECT_EQ(log.events[1].type, extension::MOVEMENT_COMPLETE);
    EXPECT_EQ(log.frameEvents, std::vector<std::string>({"strike@5"}));
    // The arm shows nothing in "attack", which lets go of the weapon.
    EXPECT_EQ(arm->getChildArmature(), nullptr);
    // The log is a local object, so it is unhooked while both it and the hero are still alive.
    hero->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    hero->getAnimation()->setFrameEventCallFunc(nullptr, nullptr);

    // The weapon outlives the hero: it stands alone and draws with atlases of its own.
    MMArmature* weapon =
        static_cast<MMArmature*>(arm->getDisplayManager()->getDecorativeDisplayByIndex(0)->getDisplay());
    // The display list keeps the weapon though it is no longer shown; retained here, it survives
    // the hero's release.
    weapon->retain();
    hero->release();
    // Drops references still waiting in the pool, so that the hero is really gone before the
    // weapon is looked at.
    MMPoolManager::sharedPoolManager()->pop();
    // A pointer left here would lead to a bone of the destroyed hero.
    EXPECT_EQ(weapon->getParentBone(), nullptr);
    weapon->setPosition(64, 64);
    weapon->setScale(2);
    showCounted(weapon);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    // Counted afresh; otherwise the blue pixels found in the hero's frame would satisfy the check.
    blue = 0;
    for (size_t i = 0; i + 3 < harness->lastFrame().size(); i += 4) {
        const uint8_t* p = &harness->lastFrame()[i];
        blue += p[0] < 50 && p[1] < 50 && p[2] > 200;
    }
    EXPECT_GT(blue, 50);
    scene->removeAllChildrenWithCleanup(true);
    weapon->release();
}

}  // namespace
}  // namespace test
}  // namespace marmot
