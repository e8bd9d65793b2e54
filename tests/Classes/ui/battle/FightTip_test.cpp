// Banners by outcome and the hero's gender, the start banner's signal and
// sounds; the screen shake's bounds and its copies.
#include "BattleFixture.h"

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/battle/FightSound.h"
#include "Classes/ui/battle/FightTip.h"
#include "Classes/ui/battle/action/MMShake.h"
#include "tests/support/NotificationLog.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

using namespace marmot;
using marmot::test::NotificationLog;

namespace battletest {
namespace {

// Puts real banners and a shaken node into a scene, steps the frames and reads back child nodes,
// sounds and notifications. Adding a banner to the scene starts its voice and animation, and
// removing it stops the voice. SetUp swaps the sound calls for recorders: a voice of type t
// returns the id 100 + t, so a stopped id can be matched to the voice it belongs to. The shake
// tests do without banners and check positions and parameters only.
class FightTipTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        FightSound::setHooks(nullptr,
                             [this](int type) {
                                 voices.push_back(type);
                                 return static_cast<unsigned int>(100 + type);
                             },
                             [this](unsigned int id) { stopped.push_back(id); });
    }

    // The banner's children of one kind.
    template <typename T>
    std::vector<T*> childrenOf(MMNode* node)
    {
        // The cast also accepts subclasses, so asking for sprites returns labels too.
        std::vector<T*> out;
        for (unsigned int i = 0; i < node->getChildrenCount(); ++i) {
            if (auto* c = dynamic_cast<T*>(node->getChildren()->objectAtIndex(i))) out.push_back(c);
        }
        return out;
    }

    // The plate is told from the other children by z-order 11; labels are skipped because they are
    // sprites as well.
    MMSprite* plateOf(FightTip* tip)
    {
        for (MMSprite* s : childrenOf<MMSprite>(tip)) {
            if (!dynamic_cast<MMLabelTTF*>(s) && s->getZOrder() == 11) return s;
        }
        return nullptr;
    }

    static bool shows(MMSprite* sprite, const char* frame)
    {
        return sprite && sprite->isFrameDisplayed(MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
    }

    // Anything but the default sprite program counts as grey, so this tells a changed shader, not
    // which one.
    static bool grey(MMSprite* sprite)
    {
        return sprite->getShaderProgram() != MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor);
    }

    // The current player, whose hero has this sex text.
    static void setHero(const std::string& gender)
    {
        // Each release gives up the reference held since new, leaving the hero to the person and
        // the person to the manager.
        auto* person = new Person();
        auto* hero = new NPC();
        hero->ismain = true;
        hero->gender = gender;
        person->addNpc(hero);
        hero->release();
        PersonManager::shareManager()->setMe(person);
        person->release();
    }

    std::vector<int> voices;
    std::vector<unsigned int> stopped;
};

TEST_F(FightTipTest, FinishBannersByOutcomeAndGender)
{
    writeAllEffects();
    struct Case {
        int kind;
        const char* gender;
        const char* title;
        bool grey;
        const char* armature;
        int voice;
    };
    // Kind 2 has voice 4 and a coloured plate, kind 3 has voice 5 and a grey one. The frame order
    // flips between them: the male title is the lower number for kind 2 (025) but the higher for
    // kind 3 (028).
    const Case cases[] = {
        {2, "女", "bg_zhandou_026.png", false, "eft_jiemian_zhandoushenli", 4},
        {2, "男", "bg_zhandou_025.png", false, "eft_jiemian_zhandoushenli", 4},
        {3, "男", "bg_zhandou_028.png", true, "eft_jiemian_zhandoushibai", 5},
        {3, "女", "bg_zhandou_027.png", true, "eft_jiemian_zhandoushibai", 5},
        // The companion table writes the sex as a number: 1 male, 2 female.
        {2, "1", "bg_zhandou_025.png", false, "eft_jiemian_zhandoushenli", 4},
        {3, "2", "bg_zhandou_027.png", true, "eft_jiemian_zhandoushibai", 5},
    };
    NotificationLog log({"UI_Fight_BattleStart"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title));
        // The hero must be in place before the banner is built, since the title follows the hero's
        // sex.
        setHero(c.gender);
        voices.clear();
        FightTip* tip = FightTip::create(c.kind);
        scene->addChild(tip, 11, 254);
        MMSprite* plate = plateOf(tip);
        ASSERT_NE(plate, nullptr);
        EXPECT_TRUE(shows(plate, "bg_zhandou_005.png"));
        ASSERT_EQ(plate->getChildrenCount(), 1u);
        EXPECT_TRUE(shows(static_cast<MMSprite*>(plate->getChildren()->objectAtIndex(0)), c.title));
        EXPECT_EQ(grey(plate), c.grey);
        std::vector<extension::MMArmature*> armatures = childrenOf<extension::MMArmature>(tip);
        ASSERT_EQ(armatures.size(), 1u);
        EXPECT_EQ(armatures[0]->getName(), c.armature);
        EXPECT_EQ(armatures[0]->getZOrder(), 0);
        EXPECT_EQ(voices, std::vector<int>{c.voice});

        // The plate zooms in over 0.5 s; the hint blinks 255 -> 60 -> 255 every 1.2 s.
        EXPECT_EQ(plate->getScale(), 0);
        MMLabelTTF* hint = childrenOf<MMLabelTTF>(tip).at(0);
        EXPECT_EQ(std::string(hint->getString()), "点击屏幕继续");
        // 31 frames are just over the 0.5 s zoom. Half a blink is 0.6 s or 36 frames, and an
        // action's first frame counts no time, so 30 have passed: 255 - 195 x 30 / 36 = 92.5. The
        // tolerance of 8 is about a frame and a half.
        step(31);
        EXPECT_NEAR(plate->getScale(), 1, 0.002);  // the exponential ease-in ends a thousandth short
        EXPECT_NEAR(hint->getOpacity(), 255 - 195 * (30.0 / 36), 8);
        // Half a blink later the hint is equally far into its way back up, at 60 + 162.5 = 222.5.
        step(36);
        EXPECT_NEAR(hint->getOpacity(), 60 + 195 * (30.0 / 36), 8);
        step(60);  // loops of its armature: no start signal from a finish banner
        tip->removeFromParent();
        // The list grows over all cases, so only its last entry belongs to this banner.
        EXPECT_EQ(stopped.back(), 100u + c.voice);
    }
    EXPECT_EQ(log.count("UI_Fight_BattleStart"), 0u);
}

TEST_F(FightTipTest, StartBannerSignalsOnceItHasPlayed)
{
    writeAllEffects();
    NotificationLog log({"UI_Fight_BattleStart"});
    FightTip* tip = FightTip::create(1);
    scene->addChild(tip, 11, 253);
    EXPECT_EQ(voices, std::vector<int>{3});
    EXPECT_EQ(tip->getSoundId(), 103u);
    // Stops two frames before the end of the animation; the four frames after it carry the count
    // past the end, which pins the signal to that moment.
    step(kEffectFrames - 2);
    EXPECT_EQ(log.count("UI_Fight_BattleStart"), 0u);
    step(4);
    EXPECT_EQ(log.count("UI_Fight_BattleStart"), 1u);
    // The armature goes on looping, and the later loops must not start the battle again.
    step(kEffectFrames * 2);
    EXPECT_EQ(log.count("UI_Fight_BattleStart"), 1u);
    // The dimming layer fades to 180 over 0.5 s.
    EXPECT_EQ(tip->getMaskLayer()->getOpacity(), 180);
    tip->removeFromParent();
    EXPECT_EQ(stopped, std::vector<unsigned int>{103});
}

// A start banner that cannot play still starts the battle; without sound
// effects nothing is stopped.
TEST_F(FightTipTest, StartBannerWithoutItsFileStillSignals)
{
    // Drops the recorders set in SetUp, so no voice id is handed out and the banner's sound id
    // stays 0. The effect files are not written here either.
    FightSound::resetForTests();
    NotificationLog log({"UI_Fight_BattleStart"});
    FightTip* tip = FightTip::create(1);
    scene->addChild(tip, 11, 253);
    EXPECT_EQ(log.count("UI_Fight_BattleStart"), 0u);  // not from within onEnter
    step(2);
    EXPECT_EQ(log.count("UI_Fight_BattleStart"), 1u);
    EXPECT_EQ(tip->getSoundId(), 0u);
    tip->removeFromParent();
    EXPECT_TRUE(stopped.empty());
}

TEST_F(FightTipTest, StartBannerThatOnlyCompletesSignals)
{
    // The last argument writes a movement that does not loop. It reports plain completion instead
    // of a finished loop, and the banner has to signal on either.
    writeEffect("eft_jiemian_zhangdoukaishi", kEffectFrames, false);
    NotificationLog log({"UI_Fight_BattleStart"});
    scene->addChild(FightTip::create(1));
    step(kEffectFrames + 3);
    EXPECT_EQ(log.count("UI_Fight_BattleStart"), 1u);
}

// create(0.3, 10, 0) on a node at (100, 100): every position lies within
// 10 x (1 - t) of it, and the node ends where it began.
TEST_F(FightTipTest, ShakeStaysInItsShrinkingRingAndReturns)
{
    // A fixed seed makes a path drawn from std::rand the same in every run.
    std::srand(1234);
    MMNode* node = MMNode::create();
    node->setPosition(MMPoint(100, 100));
    scene->addChild(node);
    node->runAction(MMShake::create(0.3f, 10, 0));
    double t = 0;
    bool moved = false;
    // 0.3 s are 18 frames, so t grows by 1/18 per frame and is capped at 1 against rounding.
    for (int i = 0; i < 18; ++i) {
        step();
        t = std::min(1.0, t + (1.0 / 60) / 0.3);
        const float dx = node->getPositionX() - 100, dy = node->getPositionY() - 100;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The extra 10 / 18 allows the action to lag one frame behind t. At t = 0.5 the node may
        // be 5 + 0.56 away.
        EXPECT_LE(distance, 10 * (1 - t) + 10.0 / 18 + 1e-3) << "frame " << i;
        // Without this a shake that never moved the node would satisfy every bound.
        moved = moved || distance > 0.5;
    }
    // Covers the lagging frame, so the action has finished before the exact position is compared.
    step(3);
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100);

    // A second shake started mid-way takes the displaced point as its home
    // and leaves the node there (it outlasts the first).
    node->runAction(MMShake::create(0.1f, 10, 0));
    // Three of the first shake's six frames, which leaves it running when the second one starts.
    step(3);
    const MMPoint displaced = node->getPosition();
    // The final check proves something only if this point differs from the original home.
    EXPECT_FALSE(displaced.equals(MMPoint(100, 100)));
    node->runAction(MMShake::create(0.3f, 4, 0));
    // Long enough for both. The first still returns the node to (100, 100) at its end, but the
    // second goes on placing it around the displaced point and finishes last.
    step(30);
    EXPECT_TRUE(node->getPosition().equals(displaced));
}

TEST(MMShake, CopyAndReverseKeepTheirForm)
{
    // Five arguments give ring type 1, with the outer radius going from 12 to 3 and the inner from
    // 4 to 1. Reversing does not swap the ends: the reversed shake still shrinks from 12 to 3.
    MMShake* five = MMShake::create(0.5f, 12, 3, 4, 1);
    auto* copy = static_cast<MMShake*>(five->copy());
    auto* reversed = static_cast<MMShake*>(five->reverse());
    for (MMShake* s : {copy, reversed}) {
        EXPECT_EQ(s->getRingType(), 1);
        EXPECT_FLOAT_EQ(s->getDuration(), 0.5f);
        EXPECT_FLOAT_EQ(s->getOuterStart(), 12);
        EXPECT_FLOAT_EQ(s->getOuterEnd(), 3);
        EXPECT_FLOAT_EQ(s->getInnerStart(), 4);
        EXPECT_FLOAT_EQ(s->getInnerEnd(), 1);
    }
    // copy() hands its caller a reference that must be released; the result of reverse() is not
    // the caller's to release.
    copy->release();
    // With three arguments the radii are fixed, outer 10 and inner 0, and the ring type is 0,
    // which the reversed shake has to keep.
    MMShake* three = MMShake::create(0.3f, 10, 0);
    auto* r = static_cast<MMShake*>(three->reverse());
    EXPECT_EQ(r->getRingType(), 0);
    EXPECT_FLOAT_EQ(r->getOuterEnd(), 10);
    EXPECT_FLOAT_EQ(r->getInnerEnd(), 0);
}

}  // namespace
}  // namespace battletest
