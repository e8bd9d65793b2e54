// The opening comic on a headless screen with scripted frames: the
// narration's places and pace, the typewriter by whole characters, the two
// acts' endings and what they post, and a comic that takes every touch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/ui/OpeningComicsStep/OpeningComicsStep.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "tests/Classes/main/controller/CharacterControllerHarness.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/StagedGameResources.h"

namespace {

using Texts = std::vector<std::string>;

// The steps the comic posts (giving back their extra reference, as the
// main scene does) and the touches that reach the screen beneath.
class Beneath : public marmot::MMLayer {
public:
    static Beneath* make()
    {
        auto* layer = new Beneath();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void registerWithTouchDispatcher() override
    {
        marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) override
    {
        ++touches;
        return true;
    }
    void onStep(marmot::MMObject* object)
    {
        auto* text = dynamic_cast<marmot::MMString*>(object);
        if (text == nullptr) return;
        steps.push_back(text->getCString());
        references.push_back(text->retainCount());
        text->release();
    }
    int touches = 0;
    Texts steps;
    std::vector<unsigned> references;
};

class OpeningComics : public charactertest::ControllerTest {
protected:
    OpeningComics()
    {
        marmot::test::searchStagedGameResources();
        me = signIn();
        me->name = "Ab仙";
        beneath = Beneath::make();
        beneath->setTouchEnabled(true);
        h.kit.scene()->addChild(beneath);
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            beneath, callfuncO_selector(Beneath::onStep), "UIShowGameFroPreGuide", nullptr);
    }
    ~OpeningComics() override
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(beneath);
        OpeningComicsStep::setTempleTaskIndex = nullptr;
    }
    OpeningComicsStep* show(int type)
    {
        comic = OpeningComicsStep::create();
        comic->setAnchorPoint(marmot::MMPoint(0, 0));
        h.kit.scene()->addChild(comic, 1, 13);
        comic->setShowType(type);
        // A new schedule lets its first frame pass.
        h.kit.frame(0.05);
        return comic;
    }
    bool shown() { return h.kit.scene()->getChildByTag(13) != nullptr; }
    void seconds(double total, double step = 0.05)
    {
        for (double t = 0; t < total - 1e-6; t += step) h.kit.frame(step);
    }
    marmot::MMLabelTTF* narration(int tag) { return dynamic_cast<marmot::MMLabelTTF*>(comic->getChildByTag(tag)); }
    void shoot(const char* name)
    {
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/opening-comic";
        std::filesystem::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    Person* me = nullptr;
    Beneath* beneath = nullptr;
    OpeningComicsStep* comic = nullptr;
};

TEST_F(OpeningComics, TheNarrationComesOneLineASecond)
{
    show(0);
    seconds(0.9);
    EXPECT_EQ(narration(0), nullptr);
    seconds(0.15);
    ASSERT_NE(narration(0), nullptr);
    EXPECT_EQ(std::string(narration(0)->getString()), "适逢唐朝初启，");
    seconds(5.0);
    for (int line = 0; line < 6; ++line) {
        SCOPED_TRACE(line);
        ASSERT_NE(narration(line), nullptr);
        EXPECT_EQ(narration(line)->getPosition().y, 700 - 60 * line);
        EXPECT_EQ(narration(line)->getPosition().x, 320);
    }
    // The player's name, put into the line whatever its length.
    EXPECT_EQ(std::string(narration(4)->getString()), "我“Ab仙”本以为这一切于我无关，");
    // The seventh tick adds nothing; 1.5 s later the speakers take over.
    seconds(1.0);
    EXPECT_EQ(narration(6), nullptr);
    EXPECT_NE(narration(5), nullptr);
    seconds(1.5);
    EXPECT_EQ(narration(0), nullptr);
    EXPECT_NE(comic->getChildByTag(OpeningComicsStep::kUpTag), nullptr);
    // Taps during the comic reach nothing beneath it.
    h.kit.tap(320, 480);
    h.kit.tap(20, 20);
    EXPECT_EQ(beneath->touches, 0);
}

TEST_F(OpeningComics, TheTypewriterStepsByWholeCharacters)
{
    struct Case {
        unsigned char lead;
        int length;
    };
    for (const Case c : {Case{'A', 1}, Case{0xC3, 2}, Case{0xE4, 3}, Case{0xF0, 4}, Case{0x80, 1}})
        EXPECT_EQ(OpeningComicsStep::sequenceLength(c.lead), c.length) << int(c.lead);

    // Act 1's first speech is line 14, which starts with the name "Ab仙".
    show(1);
    for (int frame = 0; frame < 400 && comic->getCurrentLine().empty(); ++frame) h.kit.frame(0.025);
    ASSERT_EQ(comic->getCurrentLine().substr(0, 5), "Ab仙");
    std::vector<int> typed{comic->getTypedLength()};
    for (int tick = 0; tick < 8; ++tick) {
        h.kit.frame(0.025);
        if (comic->getTypedLength() != typed.back()) typed.push_back(comic->getTypedLength());
        const std::string shown = comic->getSpeechLabel()->getString();
        EXPECT_EQ(shown, comic->getCurrentLine().substr(0, shown.size()));
    }
    // A, b, 仙, "，", "不": one whole character a tick.
    ASSERT_GE(typed.size(), 6u);
    EXPECT_EQ(std::vector<int>(typed.begin(), typed.begin() + 6), (std::vector<int>{0, 1, 2, 5, 8, 11}));
}

TEST_F(OpeningComics, BothActsEndAndPostTheirSteps)
{
    AnalyticsTracker::getInstance()->setUsername("guest", "7");
    Texts temple;
    OpeningComicsStep::setTempleTaskIndex = [&](const char* index) { temple.push_back(index); };
    show(0);
    seconds(30.0);
    EXPECT_FALSE(shown());
    EXPECT_EQ(beneath->steps, (Texts{"0", "1"}));
    // One extra reference each, which the observer gives back.
    EXPECT_EQ(beneath->references, (std::vector<unsigned>{2, 2}));
    EXPECT_EQ(temple, Texts{"49"});
    const Texts& lines = AnalyticsRecorder::shared()->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "guest@7 missionCompleted 引导剧情1"), lines.end());

    beneath->steps.clear();
    show(1);
    seconds(6.0 + 1.5 + 0.3 + 6 * 1.8 - 0.5);
    EXPECT_TRUE(shown());
    seconds(1.0);
    EXPECT_FALSE(shown());
    EXPECT_EQ(beneath->steps, Texts{"2"});
}

// Both speakers' lines keep room from the picture beside them: the hero's
// starts 40 points into the bubble, the fairy's as far from her portrait
// (it once stood against it, 4 pixels off), as the player sees them drawn.
TEST_F(OpeningComics, TheFairysLineKeepsItsRoomFromHerPortrait)
{
    // Act 1 opens on the fairy's line 14.
    show(1);
    for (int frame = 0; frame < 400 && comic->getCurrentLine().empty(); ++frame) h.kit.frame(0.025);
    ASSERT_FALSE(comic->getCurrentLine().empty());
    seconds(1.0, 0.025);
    marmot::MMNode* panel = comic->getChildByTag(OpeningComicsStep::kUpTag);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(comic->getSpeechLabel(), panel->getChildByTag(2)) << "the fairy speaks";
    marmot::MMRect face;
    marmot::MMRect line;
    ASSERT_TRUE(h.kit.inkBox(panel->getChildByTag(0), face));
    ASSERT_TRUE(h.kit.inkBox(comic->getSpeechLabel(), line));
    const float gap = line.getMinX() - face.getMaxX();
    EXPECT_GE(gap, 36) << "the fairy's line starts " << gap << " points from her portrait";
    shoot("fairy-line.png");
}

TEST_F(OpeningComics, AnUnknownShowTypeGoesAtOnce)
{
    show(2);
    EXPECT_FALSE(shown());
    h.kit.tap(320, 480);
    EXPECT_EQ(beneath->touches, 1);

    // The pause after a line: 1.8 s, cut short once the line is typed.
    MMSpeakDelay* pause = MMSpeakDelay::create(1.5f);
    EXPECT_FLOAT_EQ(pause->getDuration(), 1.8f);
}

}  // namespace
