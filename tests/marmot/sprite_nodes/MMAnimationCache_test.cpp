/*
 * Feeds small property lists to the animation cache and checks which animations come out, with
 * what frames, timing and loops. SetUp writes a real sprite sheet with four frames, and each test
 * adds the lists it needs; frame names in a list are looked up in the sprite frame cache, so the
 * sheet has to be loaded before the animations are built, by the list itself or by the test. The
 * last test builds an animation in code and checks what its copies share.
 */
#include <gtest/gtest.h>

#include <string>

#include "sprite_test_support.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMAnimationFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "tests/support/ImageWriter.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;

namespace {

class AnimationCacheTest : public test::SpriteCachesTest {
protected:
    void SetUp() override
    {
        test::SpriteCachesTest::SetUp();
        tools::SpriteSheetPacker p;
        // Creates walk0.png to walk3.png with red values 0, 50, 100 and 150; names outside this
        // range serve as unknown frames below.
        for (int i = 0; i < 4; ++i) p.addSolidFrame("walk" + std::to_string(i) + ".png", 4, 4, 50 * i, 0, 0, 255);
        ASSERT_TRUE(p.pack());
        ASSERT_TRUE(p.writeFiles(fixture.resourcePath("anim/sheets"), "walk", 2));
    }

    std::string plist(const std::string& body)
    {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    }
    // Builds one frame entry in the format 2 layout. The extra text goes unescaped into the
    // entry's dict, so it must be complete key and value elements.
    static std::string frameV2(const std::string& name, int units, const std::string& extra = "")
    {
        return "<dict><key>spriteframe</key><string>" + name + "</string><key>delayUnits</key><integer>" +
               std::to_string(units) + "</integer>" + extra + "</dict>";
    }
    // Does no type check: the index must be in range and the list must hold animation frames.
    MMAnimationFrame* frameAt(MMAnimation* a, unsigned i)
    {
        return static_cast<MMAnimationFrame*>(a->getFrames()->objectAtIndex(i));
    }
};

} // namespace

TEST_F(AnimationCacheTest, FormatOneLeavesOutUnknownFramesAndLoadsSheetsNextToTheList)
{
    // The sheet path is given relative to the list's own folder, so "sheets/walk.plist" inside
    // anim/v1.plist means anim/sheets/walk.plist. Of the three names in walk one is unknown, which
    // leaves two frames of one unit each: 2 times 0.25 gives 0.5 s.
    fixture.writeResource("anim/v1.plist",
                          plist("<key>properties</key><dict><key>format</key><integer>1</integer>"
                                "<key>spritesheets</key><array><string>sheets/walk.plist</string></array></dict>"
                                "<key>animations</key><dict>"
                                "<key>walk</key><dict><key>delay</key><real>0.25</real><key>frames</key><array>"
                                "<string>walk0.png</string><string>nope.png</string><string>walk2.png</string>"
                                "</array></dict>"
                                "<key>empty</key><dict><key>delay</key><real>1</real><key>frames</key><array>"
                                "<string>nope.png</string></array></dict>"
                                "<key>noframes</key><dict><key>delay</key><real>1</real></dict>"
                                "</dict>"));
    ASSERT_TRUE(animations()->addAnimationsWithFile("anim/v1.plist"));
    EXPECT_TRUE(frames()->isFileLoaded(fixture.resourcePath("anim/sheets/walk.plist")) ||
                frames()->spriteFrameByName("walk0.png") != nullptr);

    MMAnimation* walk = animations()->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 2.0f);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.5f);
    // The list sets neither loops nor restoring, so these are the defaults: play once and keep the
    // last frame.
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    EXPECT_EQ(frameAt(walk, 1)->getSpriteFrame(), frames()->spriteFrameByName("walk2.png"));
    // An animation whose frames are all unknown is not stored in format 1, and neither is one
    // without a frame list.
    EXPECT_EQ(animations()->animationByName("empty"), nullptr);
    EXPECT_EQ(animations()->animationByName("noframes"), nullptr);
}

TEST_F(AnimationCacheTest, FormatTwoDelaysLoopsRestoreAndNotifications)
{
    // The list below names no sheets, so the frames must already be in the cache when it is read.
    frames()->addSpriteFramesWithFile("anim/sheets/walk.plist");
    MMDictionary* dict = MMDictionary::createWithContentsOfFile(fixture.writeResource(
        "anim/v2.plist",
        plist("<key>properties</key><dict><key>format</key><integer>2</integer></dict>"
              "<key>animations</key><dict>"
              "<key>a</key><dict><key>delayPerUnit</key><real>0.1</real>"
              "<key>restoreOriginalFrame</key><true/><key>frames</key><array>" +
              frameV2("walk0.png", 1, "<key>notification</key><dict><key>step</key><string>left</string></dict>") +
              frameV2("walk1.png", 2) + frameV2("gone.png", 9) + frameV2("walk3.png", 3) +
              "</array></dict>"
              "<key>zero</key><dict><key>loops</key><string>0</string><key>delayPerUnit</key><real>1</real>"
              "<key>frames</key><array>" +
              frameV2("walk0.png", 1) +
              "</array></dict>"
              "<key>none</key><dict><key>loops</key><integer>4</integer><key>frames</key><array>" +
              frameV2("gone.png", 1) + "</array></dict></dict>"))
                                                            .c_str());
    ASSERT_NE(dict, nullptr);
    animations()->addAnimationsWithDictionary(dict);

    MMAnimation* a = animations()->animationByName("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getFrames()->count(), 3u);
    // Units 1, 2 and 3 times 0.1 make 0.6 s. The unknown gone.png drops out with its 9 units,
    // which would have made it 1.5 s.
    EXPECT_NEAR(a->getDuration(), 0.6f, 1e-6);
    // There is no loops key here, so it plays once. An explicit 0, as in the animation "zero",
    // must be kept and not replaced by this default.
    EXPECT_EQ(a->getLoops(), 1u);
    EXPECT_TRUE(a->getRestoreOriginalFrame());
    // The notification dict of a frame entry becomes that frame's user info, and an entry without
    // one gives null.
    ASSERT_NE(frameAt(a, 0)->getUserInfo(), nullptr);
    EXPECT_STREQ(frameAt(a, 0)->getUserInfo()->valueForKey("step")->getCString(), "left");
    EXPECT_EQ(frameAt(a, 1)->getUserInfo(), nullptr);
    // Index 2 is walk3.png, because the unknown frame before it leaves no gap in the list.
    EXPECT_FLOAT_EQ(frameAt(a, 2)->getDelayUnits(), 3.0f);

    ASSERT_NE(animations()->animationByName("zero"), nullptr);
    EXPECT_EQ(animations()->animationByName("zero")->getLoops(), 0u);
    // Format 2 keeps an animation even without any frame found.
    MMAnimation* none = animations()->animationByName("none");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getFrames()->count(), 0u);
    EXPECT_EQ(none->getLoops(), 4u);
}

TEST_F(AnimationCacheTest, PropertiesWithoutFormatLoadSheetsOnlyAndNoPropertiesMeansFormatOne)
{
    fixture.writeResource("anim/sheetsonly.plist",
                          plist("<key>properties</key><dict><key>spritesheets</key><array>"
                                "<string>sheets/walk.plist</string></array></dict>"
                                "<key>animations</key><dict><key>w</key><dict><key>delay</key><real>1</real>"
                                "<key>frames</key><array><string>walk0.png</string></array></dict></dict>"));
    ASSERT_TRUE(animations()->addAnimationsWithFile("anim/sheetsonly.plist"));
    EXPECT_NE(frames()->spriteFrameByName("walk0.png"), nullptr);
    // The frame it needs is loaded by now, so it is the absent format alone that keeps w out.
    EXPECT_EQ(animations()->animationByName("w"), nullptr);

    fixture.writeResource("anim/plain.plist",
                          plist("<key>animations</key><dict><key>w</key><dict><key>delay</key><real>1</real>"
                                "<key>frames</key><array><string>walk0.png</string></array></dict></dict>"));
    // The same animation without any properties is read as format 1. Its frame is still cached
    // from the list before.
    ASSERT_TRUE(animations()->addAnimationsWithFile("anim/plain.plist"));
    EXPECT_NE(animations()->animationByName("w"), nullptr);
}

TEST_F(AnimationCacheTest, UnreadableListIsRefusedWithALogLine)
{
    // The list breaks off in the middle of an element, so it cannot be parsed; missing.plist is
    // never written at all.
    fixture.writeResource("anim/broken.plist", "<plist><dict><key>animations");
    // The log goes to standard output, and one capture covers both failing calls.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(animations()->addAnimationsWithFile("anim/broken.plist"));
    EXPECT_FALSE(animations()->addAnimationsWithFile("anim/missing.plist"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("animation list anim/broken.plist could not be read"), std::string::npos) << out;
    EXPECT_NE(out.find("animation list anim/missing.plist could not be read"), std::string::npos) << out;

    // Wrong types inside a readable list are skipped.
    fixture.writeResource("anim/odd.plist",
                          plist("<key>animations</key><dict><key>w</key><string>x</string>"
                                "<key>v</key><dict><key>frames</key><string>walk0.png</string></dict></dict>"));
    // The file itself is readable, so the call succeeds, while w, a string instead of a dict, and
    // v, whose frames are a string instead of an array, give no animation.
    EXPECT_TRUE(animations()->addAnimationsWithFile("anim/odd.plist"));
    EXPECT_EQ(animations()->animationByName("w"), nullptr);
    EXPECT_EQ(animations()->animationByName("v"), nullptr);
}

TEST_F(AnimationCacheTest, AnimationBuildingAndCopiesShareFrames)
{
    frames()->addSpriteFramesWithFile("anim/sheets/walk.plist");
    MMAnimation* a = MMAnimation::create();
    // Adding the same sprite frame again is not merged: each call makes an entry of its own that
    // lasts one unit, hence 3 units in total.
    for (int i = 0; i < 3; ++i) a->addSpriteFrame(frames()->spriteFrameByName("walk0.png"));
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 3.0f);
    EXPECT_EQ(a->getLoops(), 1u);
    a->setDelayPerUnit(0.5f);
    a->setRestoreOriginalFrame(true);

    MMAnimation* copy = static_cast<MMAnimation*>(a->copy()->autorelease());
    // The copy has its own list but holds the same frame objects. Setting 7 units through the copy
    // therefore shows in the original too.
    EXPECT_NE(copy->getFrames(), a->getFrames());
    EXPECT_EQ(frameAt(copy, 0), frameAt(a, 0));
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    // Three units times 0.5 s, so the delay per unit was copied along with the frames.
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.5f);
    frameAt(copy, 1)->setDelayUnits(7.0f);
    EXPECT_FLOAT_EQ(frameAt(a, 1)->getDelayUnits(), 7.0f);

    // An animation frame's own copy copies its sprite frame.
    MMAnimationFrame* fcopy = static_cast<MMAnimationFrame*>(frameAt(a, 0)->copy()->autorelease());
    // Unlike a copied animation, a copied frame gets a sprite frame of its own, with an equal
    // rectangle.
    EXPECT_NE(fcopy->getSpriteFrame(), frameAt(a, 0)->getSpriteFrame());
    EXPECT_TRUE(fcopy->getSpriteFrame()->getRect().equals(frameAt(a, 0)->getSpriteFrame()->getRect()));

    fixture.writeResource("whole.png", test::encodePng(test::solidRGBA(6, 5, 1, 2, 3, 255), 6, 5, true));
    EXPECT_TRUE(a->addSpriteFrameWithFileName("whole.png"));
    // A frame made from a plain image file covers the whole image, here 6 by 5 pixels.
    EXPECT_TRUE(frameAt(a, 3)->getSpriteFrame()->getRect().equals(MMRectMake(0, 0, 6, 5)));
    // Captured only to keep the expected log output out of the test's own; the text is not
    // checked.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(a->addSpriteFrameWithFileName("nothing.png"));
    testing::internal::GetCapturedStdout();
    // Three frames from the loop plus whole.png; the failed file must not leave an empty entry
    // behind.
    EXPECT_EQ(a->getFrames()->count(), 4u);

    animations()->addAnimation(a, "built");
    // The cache hands back the very object that was added and not a copy, so later changes to it
    // are seen by all who look it up.
    EXPECT_EQ(animations()->animationByName("built"), a);
    EXPECT_EQ(animations()->animationByName("other"), nullptr);
}
