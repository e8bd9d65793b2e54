// The server picker: the recent servers' order after a pick, the two blocks'
// geometry, the rows (highest list number first) and what a slot shows.
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/GameLogin/ServiceNewLayer.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "tests/support/game/KitScreen.h"

using namespace marmot;
using namespace logintest;

namespace {

// Adds access to the recent servers, which live in the user defaults as list numbers under "s1",
// "s2" and so on, latest first, with their count in "lastCount".
class ServerPickerTest : public LoginScreenTest {
protected:
    void setRecent(const std::vector<std::string>& keys)
    {
        // Writes as many slots as there are keys and leaves higher ones as they were, so a shorter
        // list needs the old slots cleared first.
        for (size_t i = 0; i < keys.size(); i++) defaults()->setStringForKey(("s" + std::to_string(i + 1)).c_str(), keys[i]);
        defaults()->setIntegerForKey("lastCount", static_cast<int>(keys.size()));
    }
    std::vector<std::string> recent(int upTo)
    {
        std::vector<std::string> out;
        for (int k = 1; k <= upTo; k++) out.push_back(defaults()->getStringForKey(("s" + std::to_string(k)).c_str()));
        return out;
    }
    ServerConfig* server(const std::string& key)
    {
        // Gives null when no server is filed under the key.
        return dynamic_cast<ServerConfig*>(Singleton<ServerManager>::getInstance()->getServerDic()->objectForKey(key));
    }
    std::string slotText(MMNode* slot)
    {
        std::string out;
        // Joins the labels with tags 1 to 3 (number, name, state) with bars, as in "2 区|服2|爆满"; a
        // missing label reads as "?".
        for (int tag : {1, 2, 3}) {
            auto* label = dynamic_cast<MMLabelTTF*>(slot->getChildByTag(tag));
            out += std::string(tag > 1 ? "|" : "") + (label ? label->getString() : "?");
        }
        return out;
    }
};

TEST_F(ServerPickerTest, APickMovesTheServerToTheFrontOfTheRecentServers)
{
    for (const char* key : {"1", "2", "3", "5", "6", "7", "9"}) addServer(key, std::string("id") + key, key);
    struct Case {
        std::vector<std::string> before;
        const char* pick;
        std::vector<std::string> after;  // s1 .. s5
        int lastCount;
    };
    // Picking "3" from 7, 5, 3, 1 lifts it to the front and the others keep their order. Picking
    // the new "9" pushes "1" into s5 while lastCount stays at 4, so the count is capped although a
    // fifth key is stored. Picking the server already in front changes nothing.
    const Case cases[] = {
        {{"7", "5", "3", "1"}, "3", {"3", "7", "5", "1", ""}, 4},
        {{"7", "5", "3", "1"}, "9", {"9", "7", "5", "3", "1"}, 4},
        {{"2"}, "6", {"6", "2", "", "", ""}, 2},
        {{"7", "5"}, "7", {"7", "5", "", "", ""}, 2},
        {{}, "1", {"1", "", "", "", ""}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        // The defaults carry over between cases: the second one leaves "1" in s5, which would fail
        // the third.
        for (int k = 1; k <= 5; k++) defaults()->setStringForKey(("s" + std::to_string(k)).c_str(), "");
        setRecent(c.before);
        log->clear();
        ServiceNewLayer::pick(server(c.pick));
        EXPECT_EQ(recent(5), c.after);
        EXPECT_EQ(defaults()->getIntegerForKey("lastCount"), c.lastCount);
        // One notification for each pick, even when the order stays the same, as in the fourth
        // case.
        EXPECT_EQ(log->count("UI_SERVICE_CHECKED"), 1u);
    }
}

TEST_F(ServerPickerTest, BlocksAndRowsFollowTheListAndTheRecentCount)
{
    // No recent server: the recent block hidden, the list under y = 430.
    for (int i = 1; i <= 5; i++) addServer(std::to_string(i), "id" + std::to_string(i), "服" + std::to_string(i));
    auto* picker = load<ServiceNewLayer>("ServiceNewLayer", ServiceNewLayerLoader::loader());
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->getLastestNode()->isVisible());
    EXPECT_FLOAT_EQ(picker->getAllNode()->getPositionY(), 430);
    EXPECT_FLOAT_EQ(picker->getAllNode()->getContentSize().height, 300);
    // Two servers to a row, highest number first: five servers give 5 4, 3 2 and 1.
    ASSERT_EQ(picker->getRows()->count(), 3u);
    auto rowKeys = [&](unsigned int r) {
        std::vector<std::string> keys;
        auto* row = dynamic_cast<MMArray*>(picker->getRows()->objectAtIndex(r));
        for (unsigned int i = 0; row && i < row->count(); i++)
            keys.push_back(dynamic_cast<ServerConfig*>(row->objectAtIndex(i))->getKey());
        return keys;
    };
    EXPECT_EQ(rowKeys(0), (std::vector<std::string>{"5", "4"}));
    EXPECT_EQ(rowKeys(2), std::vector<std::string>{"1"});
    EXPECT_EQ(picker->getTable()->getViewSize().height, 210);
    // The first picker leaves the scene before the pointer is reused for the second one.
    picker->removeFromParentAndCleanup(true);

    // Three recent servers: a frame of two rows, slot 3 hidden.
    setRecent({"4", "2", "1"});
    // Loaded after setRecent, so the new picker is laid out for three recent servers.
    picker = load<ServiceNewLayer>("ServiceNewLayer", ServiceNewLayerLoader::loader());
    auto* frame = dynamic_cast<extension::MMScale9Sprite*>(picker->getLastestNode()->getChildByTag(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPreferredSize().height, 240);
    // Three slots at two to a row need two rows, 240 high, and the full list moves down by that
    // height, from 430 to 190.
    EXPECT_FLOAT_EQ(picker->getAllNode()->getPositionY(), 430 - 240);
    EXPECT_TRUE(picker->getRecentSlot(2)->isVisible());
    EXPECT_FALSE(picker->getRecentSlot(3)->isVisible());
    // Slots count from 0 while the keys count from 1, so slot 1 shows "s2", which is server 2.
    EXPECT_EQ(slotText(picker->getRecentSlot(1)), "2 区|服2|爆满");
}

TEST_F(ServerPickerTest, ASlotShowsTheStateAndMarksTheCurrentPick)
{
    MMNode* slot = MMNode::create();
    // A hand-made slot with the tags showServer works on: labels 1 to 3 and a plain node with tag
    // 0 as the marker.
    for (int tag : {1, 2, 3}) slot->addChild(MMLabelTTF::create("", "Helvetica", 20), 0, tag);
    slot->addChild(MMNode::create(), 0, 0);
    struct Case {
        const char* status;
        bool recommend;
        const char* state;
        mmColor3B colour;
    };
    // The recommendation decides between "新区" and "爆满" under status "1"; the "3" row is
    // recommended too and still reads "待开". The last two states share one colour.
    const Case cases[] = {{"1", true, "新区", {55, 226, 15}},
                          {"1", false, "爆满", {244, 94, 35}},
                          {"2", false, "维护", {231, 231, 209}},
                          {"3", true, "待开", {231, 231, 209}}};
    for (const Case& c : cases) {
        ServerConfig* server = addServer("12", "x", "云岭", c.status, c.recommend);
        ServiceNewLayer::showServer(slot, server);
        EXPECT_EQ(slotText(slot), std::string("12 区|云岭|") + c.state);
        const mmColor3B colour = dynamic_cast<MMLabelTTF*>(slot->getChildByTag(3))->getColor();
        // Red and green are enough to tell the three expected colours apart.
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_FALSE(slot->getChildByTag(0)->isVisible());
    }
    // The current pick: marker and white labels (same server id under "s1").
    addServer("3", "x", "别处");
    // The current pick is matched by server id, not by list number: "s1" names server 3, whose id
    // "x" is also that of server 12, so the slot for 12 is marked.
    defaults()->setStringForKey("s1", "3");
    ServiceNewLayer::showServer(slot, server("12"));
    EXPECT_TRUE(slot->getChildByTag(0)->isVisible());
    // Full green stands for white here, since none of the state colours reaches 255.
    EXPECT_EQ(dynamic_cast<MMLabelTTF*>(slot->getChildByTag(2))->getColor().g, 255);
    // A null server hides the whole slot, which is how an unfilled place can be shown.
    ServiceNewLayer::showServer(slot, nullptr);
    EXPECT_FALSE(slot->isVisible());
}

}  // namespace

namespace {

// A client that keeps its folder starts again with the servers it played on
// as its recent ones: the current pick marked in white, the other one's
// state in its colour ("爆满" orange-red), each read on its slot.
TEST_F(ServerPickerTest, ASecondStartShowsTheRecentServersReadably)
{
    addServer("1", "id1", "青石镇", "1", true);
    addServer("2", "id2", "白云山", "1", false);
    // Server 1 goes into "s1" and becomes the current pick, so slot 1 holds server 2 with its
    // ordinary state text.
    setRecent({"1", "2"});
    auto* picker = load<ServiceNewLayer>("ServiceNewLayer", ServiceNewLayerLoader::loader());
    ASSERT_NE(picker, nullptr);
    // Runs a frame with the picker on the scene before the slot is read and the picture taken.
    bed->frame();
    EXPECT_EQ(slotText(picker->getRecentSlot(1)), "2 区|白云山|爆满");
    // The picture is written for a person to look at; nothing in this test compares it.
    bed->kit().screenshot(uikit::stagedResourceFolder() + "/../screenshots/login/server-list-second-start.png");
}

}  // namespace
