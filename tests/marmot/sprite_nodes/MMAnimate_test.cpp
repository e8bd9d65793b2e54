#include <gtest/gtest.h>

#include "sprite_test_support.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/sprite_nodes/MMAnimate.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMAnimationFrame.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;

namespace {

class AnimateRender : public test::SpriteRenderTest {
protected:
    void SetUp() override
    {
        test::SpriteRenderTest::SetUp();
        tools::SpriteSheetPacker p;
        p.addSolidFrame("start", 8, 8, 255, 255, 255, 255);
        p.addSolidFrame("f0", 8, 8, 255, 0, 0, 255);
        p.addSolidFrame("f1", 8, 8, 0, 255, 0, 255);
        p.addSolidFrame("f2", 8, 8, 0, 0, 255, 255);
        ASSERT_TRUE(p.pack());
        ASSERT_TRUE(p.writeFiles(fixture->resourcePath("sheets"), "anim", 2));
        frames()->addSpriteFramesWithFile("sheets/anim.plist");
    }

    // Frames of 1, 2 and 1 units of 0.125 s: split times 0, 0.25, 0.75 of a 0.5 s loop.
    MMAnimation* makeAnimation(unsigned int loops, bool restore)
    {
        MMArray* list = MMArray::create();
        const float units[] = {1, 2, 1};
        for (int i = 0; i < 3; ++i) {
            MMAnimationFrame* f = new MMAnimationFrame();
            f->initWithSpriteFrame(frames()->spriteFrameByName(("f" + std::to_string(i)).c_str()), units[i], nullptr);
            list->addObject(f);
            f->release();
        }
        MMAnimation* a = MMAnimation::create(list, 0.125f, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }

    // Which frame the sprite shows: "start", "f0".."f2" or "?".
    std::string shown(MMSprite* s)
    {
        for (const char* n : {"start", "f0", "f1", "f2"})
            if (s->isFrameDisplayed(frames()->spriteFrameByName(n))) return n;
        return "?";
    }

    // Screen colour at the sprite's centre.
    std::string colour(MMSprite* s)
    {
        return test::rgb(harness->pixel(static_cast<int>(s->getPositionX()), static_cast<int>(s->getPositionY())));
    }
};

} // namespace

TEST_F(AnimateRender, ShowsTheExpectedFrameAtEachStep)
{
    MMAnimation* animation = makeAnimation(2, true);
    MMAnimate* animate = MMAnimate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    ASSERT_EQ(animate->getSplitTimes().size(), 3u);
    EXPECT_FLOAT_EQ(animate->getSplitTimes()[1], 0.25f);
    EXPECT_FLOAT_EQ(animate->getSplitTimes()[2], 0.75f);

    MMSprite* sprite = MMSprite::createWithSpriteFrameName("start");
    sprite->setPosition(32, 32);
    sprite->setScale(4);
    scene->addChild(sprite);
    sprite->runAction(animate);

    // Frame deltas of 1/16 s; the first step of an interval action only starts its clock.
    struct Step {
        const char* frame;
        const char* colour;
    };
    const Step steps[] = {
        {"start", "255,255,255"},  // the scene enters; the action has not stepped yet
        {"f0", "255,0,0"},         // first step: t = 0
        {"f0", "255,0,0"},         // 0.0625 s
        {"f1", "0,255,0"},         // 0.125 s: 0.25 of the first loop
        {"f1", "0,255,0"},
        {"f1", "0,255,0"},
        {"f1", "0,255,0"},
        {"f2", "0,0,255"},         // 0.375 s: 0.75 of the first loop
        {"f2", "0,0,255"},
        {"f0", "255,0,0"},         // 0.5 s: second loop begins
        {"f0", "255,0,0"},
        {"f1", "0,255,0"},         // 0.625 s
        {"f1", "0,255,0"},
        {"f1", "0,255,0"},
        {"f1", "0,255,0"},
        {"f2", "0,0,255"},         // 0.875 s
        {"f2", "0,0,255"},
        {"start", "255,255,255"},  // 1 s: done, the original frame is restored
    };
    int i = 0;
    for (const Step& s : steps) {
        harness->frame(1.0 / 16);
        EXPECT_EQ(shown(sprite), s.frame) << "step " << i;
        EXPECT_EQ(colour(sprite), s.colour) << "step " << i;
        ++i;
    }
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateRender, LongFramesSkipFramesAndReverseCopiesFrames)
{
    MMSprite* sprite = MMSprite::createWithSpriteFrameName("start");
    show(sprite);

    // One step passing two split times leaves the last one shown; without restore it stays.
    MMAnimation* animation = makeAnimation(1, false);
    animation->retain();  // outlives the frames' autorelease pools
    sprite->runAction(MMAnimate::create(animation));
    harness->frame(0.01);
    EXPECT_EQ(shown(sprite), "f0");
    harness->frame(0.4);
    EXPECT_EQ(shown(sprite), "f2");
    harness->frame(0.2);
    EXPECT_EQ(shown(sprite), "f2");
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);

    MMAnimate* forward = MMAnimate::create(animation);
    MMAnimate* backward = static_cast<MMAnimate*>(forward->reverse());
    MMArray* rf = backward->getAnimation()->getFrames();
    ASSERT_EQ(rf->count(), 3u);
    MMAnimationFrame* firstBack = static_cast<MMAnimationFrame*>(rf->objectAtIndex(0));
    MMAnimationFrame* lastFwd = static_cast<MMAnimationFrame*>(animation->getFrames()->objectAtIndex(2));
    EXPECT_NE(firstBack, lastFwd);
    EXPECT_TRUE(firstBack->getSpriteFrame()->getRect().equals(lastFwd->getSpriteFrame()->getRect()));
    EXPECT_FLOAT_EQ(backward->getSplitTimes()[2], 0.75f);  // units 1, 2, 1 reversed are the same

    // A copy plays the same animation data.
    MMAnimate* copy = static_cast<MMAnimate*>(forward->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getDuration(), forward->getDuration());
    EXPECT_EQ(static_cast<MMAnimationFrame*>(copy->getAnimation()->getFrames()->objectAtIndex(1)),
              static_cast<MMAnimationFrame*>(animation->getFrames()->objectAtIndex(1)));

    // Sprites show single frames of cached animations.
    MMAnimationCache::sharedAnimationCache()->addAnimation(animation, "walk");
    EXPECT_TRUE(sprite->setDisplayFrameWithAnimationName("walk", 1));
    EXPECT_EQ(shown(sprite), "f1");
    EXPECT_FALSE(sprite->setDisplayFrameWithAnimationName("walk", 3));
    EXPECT_FALSE(sprite->setDisplayFrameWithAnimationName("run", 0));
    animation->release();
}
