// Every picture a screen names is there when the screen opens straight
// after start-up, whatever the player opened before (here: nothing). The
// real start-up through the login into the game of a returning player; then
// each panel type of the panel host opened from the home screen with the
// sprite frames as start-up left them, and the temple's automatic run
// started from its button through the window. A picture asked for by a name
// no loaded sheet holds draws nothing (a button without its face, nothing to
// tap): every such name is reported with the screen that asked for it.

#include "tests/Classes/startup/StartupFixture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/framework/PanelType.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/support/MMNotificationCenter.h"

using namespace startuptest;

namespace {

class ScreenPicturesTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        marmot::MMSpriteFrameCache::setMissingFrameObserver([this](const std::string& name) { m_asked.push_back(name); });
    }
    void TearDown() override
    {
        marmot::MMSpriteFrameCache::setMissingFrameObserver(nullptr);
        StartupTest::TearDown();
    }

    marmot::MMSpriteFrameCache* frames() { return marmot::MMSpriteFrameCache::sharedSpriteFrameCache(); }
    // The frames back to what start-up loaded: the sheets loaded since are
    // forgotten, as if no screen had been opened.
    void framesAsAtStartUp()
    {
        for (const std::string& name : frames()->frameNames())
            if (m_startUpFrames.count(name) == 0) frames()->removeSpriteFrameByName(name.c_str());
    }
    void settle(int count = 20)
    {
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
            EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
            harness->frame(1.0 / 30);
        }
    }
    void note(const std::string& screen)
    {
        for (const std::string& name : m_asked) m_missing[screen].insert(name);
        m_asked.clear();
    }
    std::string report() const
    {
        std::string text;
        for (const auto& screen : m_missing) {
            text += "  " + screen.first + ":";
            for (const std::string& name : screen.second) text += " " + name;
            text += "\n";
        }
        return text;
    }

    // The names asked for since the last note.
    std::vector<std::string> m_asked;
    std::set<std::string> m_startUpFrames;
    std::map<std::string, std::set<std::string>> m_missing;
};

TEST_F(ScreenPicturesTest, EveryScreenOpenedStraightAfterStartUpFindsEveryPictureItNames)
{
    toTheLoginScreen();
    // A player with every screen open to him: level and VIP above their gates.
    scriptReturningPlayer([](standin::WorldCharacter& hero) {
        hero.level = 60;
        hero.vip = 5;
    });
    tapGuest();
    ASSERT_TRUE(runUntil([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
        << "not in the game";
    settle(40);
    note("start-up and the home screen");
    for (const std::string& name : frames()->frameNames()) m_startUpFrames.insert(name);

    // The temple first: its automatic run, from its button.
    framesAsAtStartUp();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(PanelType_TempleRun));
    settle();
    auto* temple = findNode<TempleRun>(game());
    ASSERT_NE(temple, nullptr);
    note("the temple");
    tap(itemFor(temple, temple, temple, "lilian"));
    settle(5);
    note("the temple's automatic run");
    marmot::MMNode* scene = harness->director()->getRunningScene();
    marmot::MMLabelTTF* caption = labelReading(scene, "停止挂机");
    ASSERT_NE(caption, nullptr) << "the automatic run did not start";
    // Its stop button lies under the caption, and a tap there stops the run.
    marmot::MMMenuItem* stop = findNode<marmot::MMMenuItem>(caption->getParent());
    ASSERT_NE(stop, nullptr);
    EXPECT_GT(stop->getContentSize().width, 0) << "the stop button has no face to tap";
    tapAt(caption->getParent()->convertToWorldSpace(caption->getPosition()));
    settle(5);
    EXPECT_EQ(labelReading(harness->director()->getRunningScene(), "停止挂机"), nullptr) << "the run did not stop";

    // Every panel type, each from the home screen with start-up's frames.
    for (int type = 0; type < kPanelTypeCount; ++type) {
        framesAsAtStartUp();
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
        settle(5);
        m_asked.clear();
        framesAsAtStartUp();
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                                  marmot::MMInteger::create(type));
        settle();
        note(std::string("panel ") + PanelName[type]);
    }
    EXPECT_TRUE(m_missing.empty()) << "pictures named but not loaded:\n" << report();
}

}  // namespace
