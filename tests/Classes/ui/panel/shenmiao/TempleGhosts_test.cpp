// The ghosts in the player's temple and the harassment results on the real
// temple screen against the stand-in game server: one overlay at a time,
// what a tap sends and when it may send again, the result box and the
// overlay's leaving (also when its box is taken away unanswered), its drift
// and pulse, and the results panel's rows.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/TempleController.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TempleGhostInMy.h"
#include "Classes/main/object/TempleGoastResult.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/shenmiao/GoastLayer.h"
#include "Classes/ui/panel/shenmiao/RobbyInfoCell.h"
#include "Classes/ui/panel/shenmiao/RobbyInfoPanel.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"
#include "Classes/framework/utils/SmartRes.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "tests/support/DestructionWatch.h"
#include "standin/StandInTempleGhosts.h"

#include <filesystem>

using standin::StandInTempleGhosts;
using standin::WorldGhost;
using screentest::ScreenTest;

namespace {

namespace P = Vx::Protocol;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;

// The picture number under a label, read back from its frames ("+200").
std::string pictureNumber(marmot::MMNode* label)
{
    if (label == nullptr || label->getChildrenCount() == 0) return "";
    auto* number = static_cast<marmot::MMNode*>(label->getChildren()->objectAtIndex(0));
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    std::string out;
    for (unsigned i = 0; i < number->getChildrenCount(); ++i) {
        auto* glyph = dynamic_cast<marmot::MMSprite*>(number->getChildren()->objectAtIndex(i));
        for (const char* symbol : {"12", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
            const std::string name = std::string("ft_") + symbol + "_4.png";
            if (glyph && glyph->isFrameDisplayed(frames->spriteFrameByName(name.c_str()))) {
                out += std::string(symbol) == "12" ? "+" : symbol;
                break;
            }
        }
    }
    return out;
}

bool shows(marmot::MMSprite* sprite, const char* frame)
{
    return sprite && sprite->isFrameDisplayed(marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
}

class TempleGhostTest : public ScreenTest {
protected:
    TempleGhostTest()
        : ScreenTest(observedNames())
    {
        registerTempleFeature();
        files.writeResource("config/XLevelTemple.csv",
                            "id,taskType,name,code,request,response1,response2,enemyTypeId,cutType,shakeType\n"
                            "1,0,村长,rw001,山中有妖怪,交给我吧。,改日,90002,,\n");
        files.writeResource("config/XTempleExp.csv",
                            "level,name,code,believerRequirement,backgroundPeople,rewardStr\n2,二级,t,300000,0,\n");
        TempleManager::shareManager()->initTempleTask(nullptr, nullptr);
        TempleManager::shareManager()->initTempleLevel(nullptr, nullptr);
        temple = TempleController::create();
        temple->retain();
        ghosts.ghosts.believers = {{9101, "张三", 12}, {9102, "李四", 15}};
        ghosts.ghosts.inTemple = {{801, "甲"}, {802, "乙"}, {803, "丙"}};
        ghosts.install(h.server);
    }
    ~TempleGhostTest() override
    {
        closeBoxes();
        Singleton<TipManager>::getInstance()->removeAllTips();
        if (host) host->removeFromParentAndCleanup(true);
        host = nullptr;
        frames();
        temple->unsubscribeAll();
        temple->release();
        TempleRunHooks::reset();
        MMTableViewLayer::unregisterRowLoader(CellType_RobbyInfoCell);
        TempleManager::destroyForTests();
        GameInfo::getInstance()->setIsNew(false);
    }
    static std::vector<std::string> observedNames()
    {
        std::vector<std::string> names = defaultObserved();
        for (const char* name : {"CurrentTempleTask", "GhostStatus", "KickGhost", "uiKickGhost", "uiUpdataTemple",
                                 "generalError"})
            names.push_back(name);
        return names;
    }

    TempleRun* openTemple()
    {
        if (!signInWith(20, lineupOf(2)) || !openHost()) return nullptr;
        PersonManager::shareManager()->getMe()->templeLevel = "1";
        P::CurrentTempleTask task;
        task.set_index(1);
        h.server.onCommand("GetCurrentTempleTask", {Step::makeReply(213, task)});
        auto* home = panel<MainInterface>();
        if (home == nullptr) return nullptr;
        (home->*(home->onResolveCCBCCMenuItemSelector(home, "onFane")))(nullptr);
        h.runUntil("CurrentTempleTask");
        frames(2);
        markCommands();
        return panel<TempleRun>();
    }
    // The server pushes the ghost state; the summary box it brings is answered
    // with "关闭" unless `keepSummary`.
    void pushStatus(bool keepSummary = false)
    {
        const int before = h.count("GhostStatus");
        ghosts.pushStatus(h.server);
        h.runUntil("GhostStatus", before + 1);
        frames();
        if (!keepSummary) closeBoxes();
    }
    // Scripted time in frames of `step` seconds, replies handed out between.
    void seconds(double s, double step = 0.1)
    {
        for (int i = 0, n = static_cast<int>(s / step + 0.5); i < n; ++i) {
            h.deliverAll();
            h.kit.frame(step);
        }
        h.deliverAll();
    }
    // Hands out the replies on their way, if any.
    void pump()
    {
        for (int i = 0; i < 5 && h.waitQuiet() && h.pending() > 0; ++i) frames();
    }
    GoastLayer* overlay(TempleRun* screen) { return dynamic_cast<GoastLayer*>(screen->getChildByTag(GoastLayer::kTag)); }
    int overlayCount(TempleRun* screen)
    {
        int n = 0;
        marmot::MMArray* children = screen->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i)
            n += dynamic_cast<GoastLayer*>(children->objectAtIndex(i)) ? 1 : 0;
        return n;
    }
    // A tap on the ghost once it has grown; the loading indicator of an
    // earlier request is taken as gone.
    void tapGhost(GoastLayer* layer)
    {
        Singleton<UILoading>::getInstance()->removeLoading();
        tapNode(layer->getGhostSprite());
    }
    void closeBoxes()
    {
        for (MessageBox* box : h.kit.boxes()) box->close();
        frames();
    }
    Texts sent(size_t count = 0) { return commandsAfterLogin(count); }
    void screenshot(const std::string& name)
    {
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/temple";
        std::filesystem::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    TempleController* temple = nullptr;
    standin::StandInTempleGhosts ghosts;
};

TEST_F(TempleGhostTest, GhostsComeOneAtATimeAndATapDrivesOneOut)
{
    TempleRun* screen = openTemple();
    ASSERT_NE(screen, nullptr);
    pushStatus();
    ASSERT_EQ(overlayCount(screen), 1);
    GoastLayer* first = overlay(screen);
    EXPECT_EQ(first->getGhost()->senderId, "803") << "the last received first";
    EXPECT_EQ(TempleManager::shareManager()->m_nGoastCount, 2);
    seconds(1.0);
    screenshot("temple-ghost.png");
    // Grown to its size at its first place, the speech bubble keeps clear of
    // the screen's right edge, as text must of a frame's: it once reached
    // within 2 px of it.
    marmot::MMRect bubble;
    ASSERT_TRUE(h.kit.inkBox(first->getBubble(), bubble));
    EXPECT_LE(bubble.getMaxX(), 2 * SmartRes::sharedRes()->getCenter().x - 6) << "the bubble ends at " << bubble.getMaxX();

    // The overlay swallows the temple's own buttons.
    tapNode(screen->getXianLing());
    EXPECT_EQ(Singleton<TipManager>::getInstance()->getTipByTag(TempleRun_wish::kTag), nullptr);
    EXPECT_TRUE(sent().empty());

    // One command while it is outstanding, however often the player taps.
    // (The answer names the sender as the server now knows him.)
    {
        auto guard = ghosts.lock();
        ghosts.ghosts.inTemple.back().senderName = "丙君";
    }
    h.server.setStalled(true);
    tapGhost(first);
    tapGhost(first);
    EXPECT_TRUE(first->isKickPending());
    h.server.setStalled(false);
    ASSERT_TRUE(h.runUntil("uiKickGhost"));
    frames();
    EXPECT_EQ(sent(), Texts{"KickGhost 803"});
    EXPECT_EQ(h.kit.boxTexts(), Texts{"成功驱除了 丙君 派来骚扰信徒的鬼魅，获得20信徒和10功德值"});
    EXPECT_TRUE(first->isLeaving());
    screenshot("temple-ghost-driven-out.png");
    tapGhost(first);
    pump();
    EXPECT_EQ(sent(), Texts{"KickGhost 803"}) << "a leaving ghost takes no taps";

    // It shrinks and goes 2 s after the answer; a second answer meanwhile
    // shows its box but neither restarts nor delays that.
    seconds(1.0);
    P::KickGhost again;
    again.mutable_ghost()->set_senderid(801);
    again.mutable_ghost()->set_sendername("甲");
    h.server.push(standin::StandInTempleGhosts::kKickGhost, again);
    ASSERT_TRUE(h.runUntil("uiKickGhost", 2));
    EXPECT_EQ(h.kit.boxes().size(), 2u);
    seconds(0.9);
    EXPECT_EQ(overlay(screen), first);
    seconds(0.2);
    EXPECT_EQ(overlayCount(screen), 0);
    // The next waits for a box to close; the box's one button gives the
    // close answer, and the other box brings no further ghost.
    seconds(1.0);
    EXPECT_EQ(overlayCount(screen), 0);
    marmot::MMMenu* button = h.kit.boxes().back()->getOneButtonMenu();
    ASSERT_TRUE(button && button->isVisible());
    tapNode(static_cast<marmot::MMNode*>(button->getChildren()->objectAtIndex(0)));
    EXPECT_EQ(h.kit.boxes().size(), 1u);
    ASSERT_EQ(overlayCount(screen), 1);
    GoastLayer* second = overlay(screen);
    EXPECT_EQ(second->getGhost()->senderId, "802");
    closeBoxes();
    EXPECT_EQ(overlay(screen), second);
    EXPECT_EQ(TempleManager::shareManager()->m_nGoastCount, 1);

    // A status pushed meanwhile with a shorter list neither crashes nor
    // changes the ghost this overlay drives out.
    standin::WorldTempleGhosts fewer;
    fewer.inTemple = {{801, "甲"}};
    h.server.push(standin::StandInTempleGhosts::kGhostStatus, standin::StandInTempleGhosts::status(fewer));
    ASSERT_TRUE(h.runUntil("GhostStatus", 2));
    frames();
    EXPECT_EQ(overlay(screen), second);
    EXPECT_EQ(TempleManager::shareManager()->m_nGoastCount, 1);
    seconds(1.0);
    tapGhost(second);
    EXPECT_EQ(sent(2), (Texts{"KickGhost 803", "KickGhost 802"}));
    ASSERT_TRUE(h.runUntil("uiKickGhost", 3));
    frames();

    // The box closed before the overlay has gone: the next comes once it has.
    closeBoxes();
    EXPECT_EQ(overlay(screen), second);
    seconds(2.1);
    ASSERT_EQ(overlayCount(screen), 1);
    EXPECT_EQ(overlay(screen)->getGhost()->senderId, "801");
}

TEST_F(TempleGhostTest, AnErrorReplyOrTheTimeOutFreesTheTap)
{
    TempleRun* screen = openTemple();
    ASSERT_NE(screen, nullptr);
    pushStatus();
    GoastLayer* layer = overlay(screen);
    ASSERT_NE(layer, nullptr);
    seconds(1.0);

    // The server no longer holds the ghost: it answers with an error.
    {
        auto guard = ghosts.lock();
        ghosts.ghosts.inTemple.clear();
    }
    tapGhost(layer);
    ASSERT_TRUE(h.runUntil("generalError"));
    frames();
    EXPECT_FALSE(layer->isKickPending());
    EXPECT_FALSE(layer->isLeaving());
    seconds(0.5);  // a press of its own, later than a double click (kPressSeconds)
    tapGhost(layer);
    EXPECT_EQ(sent(2), (Texts{"KickGhost 803", "KickGhost 803"}));
    ASSERT_TRUE(h.runUntil("generalError", 2));

    // No answer at all: the tap is free again after the request's time-out.
    h.server.onCommand("KickGhost", std::vector<Step>{});
    seconds(0.5);  // a press of its own, later than a double click (kPressSeconds)
    tapGhost(layer);
    EXPECT_EQ(sent(3).size(), 3u);
    seconds(3.8);
    tapGhost(layer);
    pump();
    EXPECT_EQ(sent().size(), 3u);
    seconds(0.3);
    tapGhost(layer);
    EXPECT_EQ(sent(4).back(), "KickGhost 803");
    EXPECT_EQ(overlayCount(screen), 1);
}

TEST_F(TempleGhostTest, ABoxTakenAwayUnansweredLetsTheOverlayGo)
{
    TempleRun* screen = openTemple();
    ASSERT_NE(screen, nullptr);
    pushStatus();
    GoastLayer* layer = overlay(screen);
    ASSERT_NE(layer, nullptr);
    marmot::test::DestructionWatch gone;
    gone.watch(layer);
    seconds(1.0);
    tapGhost(layer);
    ASSERT_TRUE(h.runUntil("uiKickGhost"));
    frames();
    ASSERT_EQ(h.kit.boxes().size(), 1u);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    seconds(2.1);
    EXPECT_EQ(overlayCount(screen), 0);
    EXPECT_TRUE(gone.destroyed(layer));
}

TEST_F(TempleGhostTest, TheGhostDriftsWrapsAndPulses)
{
    TempleRun* screen = openTemple();
    ASSERT_NE(screen, nullptr);
    pushStatus();
    GoastLayer* layer = overlay(screen);
    ASSERT_NE(layer, nullptr);
    // Positions on the screen, wherever the temple screen has its origin.
    auto x = [&] { return layer->getParent()->convertToWorldSpace(layer->getPosition()).x; };
    const float right = 2 * SmartRes::sharedRes()->getCenter().x;
    EXPECT_FLOAT_EQ(x(), right - 200);
    EXPECT_FLOAT_EQ(layer->getParent()->convertToWorldSpace(layer->getPosition()).y,
                    SmartRes::sharedRes()->getCenter().y);
    extool::MMSpriteEx* ghost = layer->getGhostSprite();
    EXPECT_TRUE(shows(ghost, "goast_shenmiao.png") || shows(ghost, "goast_shenmiao2.png"));
    EXPECT_FLOAT_EQ(layer->getBubble()->getPositionX(), 119);

    // Until 1 s after entry it only grows in place.
    seconds(0.9, 0.3);
    EXPECT_FLOAT_EQ(x(), right - 200);
    EXPECT_EQ(ghost->getOpacity(), 255);
    seconds(0.15, 0.15);
    EXPECT_FLOAT_EQ(x(), right - 205);
    EXPECT_EQ(ghost->getOpacity(), 50);

    // The pulse: up by ten to 240, then down again.
    std::vector<int> seen;
    for (int i = 0; i < 21; ++i) {
        layer->update(0.03f);
        seen.push_back(ghost->getOpacity());
    }
    EXPECT_EQ(seen.front(), 60);
    EXPECT_EQ(seen[18], 240);
    EXPECT_EQ(seen[19], 240);
    EXPECT_EQ(seen[20], 230);

    // x = -200 still steps left; below it the ghost comes back at the right.
    layer->setPosition(layer->getParent()->convertToNodeSpace(marmot::MMPoint(-200, 480)));
    layer->update(0.03f);
    EXPECT_FLOAT_EQ(x(), -205);
    layer->update(0.03f);
    EXPECT_FLOAT_EQ(x(), right - 5);
}

TEST_F(TempleGhostTest, TheSummaryOpensTheResultRows)
{
    ghosts.ghosts.inTemple.clear();
    ghosts.ghosts.returned = {{9101, true}, {9102, false}};
    ghosts.ghosts.escaped = {{805, "王五"}};
    TempleRun* screen = openTemple();
    ASSERT_NE(screen, nullptr);
    pushStatus(true);
    EXPECT_EQ(overlayCount(screen), 0);
    EXPECT_EQ(h.kit.boxTexts(),
              Texts{"最近这段时间，你骚扰好友成功1次，骚扰好友失败1次，获得300信徒，被好友骚扰1次"});
    ASSERT_EQ(h.kit.boxes().size(), 1u);
    h.kit.boxes()[0]->sure();  // "查看详细"
    frames();

    RobbyInfoPanel* results = nullptr;
    marmot::MMArray* children = screen->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* found = dynamic_cast<RobbyInfoPanel*>(children->objectAtIndex(i))) results = found;
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->getZOrder(), RobbyInfoPanel::kZOrder);
    EXPECT_EQ(screentest::pt(screen->convertToWorldSpace(results->getPosition())),
              screentest::pt(SmartRes::sharedRes()->getCenter()));
    MMTableViewLayer* table = results->getTable();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->getTableView(), nullptr);

    struct Row {
        const char* name;
        const char* icon;
        std::string believers;
        std::string merit;  // "" hidden
    };
    const Row expected[] = {{"张三", "ft_shenmiao_28.png", "+200", "+50"},
                            {"李四", "ft_shenmiao_29.png", "+100", ""},
                            {"王五", "ft_shenmiao_30.png", "", ""}};
    std::vector<RobbyInfoCell*> rows;
    for (unsigned i = 0; i < 3; ++i) {
        marmot::extension::MMTableViewCell* cell = table->getTableView()->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        rows.push_back(dynamic_cast<RobbyInfoCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)));
        ASSERT_NE(rows.back(), nullptr) << i;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        RobbyInfoCell* row = rows[i];
        const Row& want = expected[i];
        EXPECT_EQ(std::string(row->getName()->getString()), want.name) << i;
        EXPECT_TRUE(shows(row->getIcon(), want.icon)) << i;
        EXPECT_EQ(row->getBelieverLabel()->isVisible(), !want.believers.empty()) << i;
        EXPECT_EQ(row->getBelieverSign()->isVisible(), !want.believers.empty()) << i;
        if (!want.believers.empty()) {
            EXPECT_EQ(pictureNumber(row->getBelieverLabel()), want.believers) << i;
            EXPECT_TRUE(shows(row->getBelieverSign(), "ic_shenmiao_xintu.png")) << i;
        }
        EXPECT_EQ(row->getMeritLabel()->isVisible(), !want.merit.empty()) << i;
        EXPECT_EQ(row->getMeritSign()->isVisible(), !want.merit.empty()) << i;
        if (!want.merit.empty()) {
            EXPECT_EQ(pictureNumber(row->getMeritLabel()), want.merit) << i;
        }
    }

    screenshot("temple-harassment-results.png");
    // The believers' figure ends a letter's room before the merit's sign.
    marmot::MMRect believers, merit;
    ASSERT_TRUE(h.kit.inkBox(rows[0]->getBelieverLabel(), believers));
    ASSERT_TRUE(h.kit.inkBox(rows[0]->getMeritSign(), merit));
    EXPECT_GE(merit.getMinX() - believers.getMaxX(), 12) << "\"+200\" ends at " << believers.getMaxX()
                                                           << ", the merit's sign begins at " << merit.getMinX();

    // A row that showed a success, refilled with a failure; an unknown kind
    // leaves it as it was.
    auto* failure = new TempleGoastResult();
    failure->resultType = 0;
    failure->targetName = "赵六";
    rows[0]->setData(failure);
    failure->resultType = 7;
    failure->targetName = "无名";
    rows[0]->setData(failure);
    failure->release();
    EXPECT_EQ(std::string(rows[0]->getName()->getString()), "赵六");
    EXPECT_EQ(pictureNumber(rows[0]->getBelieverLabel()), "+100");
    EXPECT_FALSE(rows[0]->getMeritLabel()->isVisible());
    EXPECT_FALSE(rows[0]->getMeritSign()->isVisible());

    // Touches outside the list and the close button stay on the panel.
    tapNode(screen->getXianLing());
    EXPECT_EQ(Singleton<TipManager>::getInstance()->getTipByTag(TempleRun_wish::kTag), nullptr);
    auto* close = static_cast<marmot::MMNode*>(results->getMenu()->getChildren()->objectAtIndex(0));
    tapNode(close);
    children = screen->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i)
        EXPECT_EQ(dynamic_cast<RobbyInfoPanel*>(children->objectAtIndex(i)), nullptr);
}

}  // namespace
