// The home screen and its popups on the real panel host, against the stand-in
// game server: the buttons' panel types, the ranked-event query from level
// 20, the top bar refreshed while lowered, the bottom bar's highlight and
// top-menu type, the player info figures, the rename checks and the framed
// "ChangeName", the settings switches kept in the user defaults, the gift
// code's results and its award popup.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdlib>
#include <functional>

#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/framework/PanelType.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/ui/panel/Settings/CDKeyPanel.h"
#include "Classes/ui/panel/Settings/SystemSetting.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfo.h"
#include "Classes/ui/panel/homePage/BaseInfoChangeName.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tools/screencheck/ScreenCheck.h"
#include "tests/support/HeadlessHarness.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"

using namespace marmot;
using screentest::ScreenTest;

namespace {

// Records the panel types posted with "uiChangePanel".
class PanelPosts : public MMObject {
public:
    PanelPosts()
    {
        MMNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(PanelPosts::on),
                                                                      "uiChangePanel", nullptr);
    }
    ~PanelPosts() override { MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    void on(MMObject* object)
    {
        auto* type = dynamic_cast<MMInteger*>(object);
        types.push_back(type ? type->getValue() : -1);
    }
    std::vector<int> types;
};

std::string text(MMLabelTTF* label)
{
    return label ? label->getString() : "?";
}

class Home : public ScreenTest {
protected:
    MainInterface* home(int level = 20)
    {
        if (!signInWith(level, lineupOf(2)) || !openHost()) return nullptr;
        return panel<MainInterface>();
    }
    MMNode* topPopup()
    {
        AllInfoLayer* popups = Singleton<TipManager>::getInstance()->getContainer();
        const unsigned int n = popups->getChildrenCount();
        return n ? static_cast<MMNode*>(popups->getChildren()->objectAtIndex(n - 1)) : nullptr;
    }
    // Presses the layout's button tied to `selector` on the home screen.
    void press(MainInterface* screen, const char* selector)
    {
        SEL_MenuHandler handler = screen->onResolveCCBCCMenuItemSelector(screen, selector);
        ASSERT_NE(handler, nullptr) << selector;
        (screen->*handler)(nullptr);
        frames();
    }
    // The menu item under `root` tied to `selector` of the layout-built `owner`.
    template <typename T>
    MMNode* walkItem(T* owner, const char* selector)
    {
        SEL_MenuHandler handler = owner->onResolveCCBCCMenuItemSelector(owner, selector);
        return handler ? itemCalling(owner, owner, handler) : nullptr;
    }
    static MMNode* itemCalling(MMNode* root, MMObject* target, SEL_MenuHandler handler)
    {
        auto* item = dynamic_cast<MMMenuItem*>(root);
        if (item && item->isVisible() && item->getTarget() == target && item->getSelector() == handler) return item;
        MMArray* children = root->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (MMNode* found = itemCalling(static_cast<MMNode*>(children->objectAtIndex(i)), target, handler))
                return found;
        return nullptr;
    }
    BaseInfo* openInfo(MainInterface* screen)
    {
        press(screen, "callBackBaseInfo");
        return dynamic_cast<BaseInfo*>(topPopup());
    }
    // The gift code popup on the popup stack, as the settings open it; the
    // commands count from here.
    CDKeyPanel* openGiftCode()
    {
        auto* popup = dynamic_cast<CDKeyPanel*>(UIHelper::getCCBLayer(
            "mmb/", "CDKeyPanel", CDKeyPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (popup == nullptr) return nullptr;
        Singleton<TipManager>::getInstance()->addTip(popup);
        frames();
        markCommands();
        return popup;
    }
};

}  // namespace

TEST_F(Home, ButtonsPostTheirPanelTypes)
{
    ASSERT_NE(home(), nullptr);
    const struct {
        const char* selector;
        int type;
    } buttons[] = {{"onEquip", 13},   {"onMagicTool", 14}, {"onHorse", 15},   {"onProp", 7},
                   {"onFriends", 9},  {"onDisciple", 12},  {"onMail", 8},     {"onChat", 10},
                   {"onActivity", 18}, {"onSell", 6},      {"onTuJian", 19},  {"onXianWang", 3}};
    for (const auto& b : buttons) {
        switchTo(PanelType_Interface);
        MainInterface* screen = panel<MainInterface>();
        ASSERT_NE(screen, nullptr) << b.selector;
        PanelPosts posts;
        press(screen, b.selector);
        EXPECT_EQ(posts.types, std::vector<int>{b.type}) << b.selector;
    }
    EXPECT_TRUE(GameInfo::getInstance()->OpenSaleTab);
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 22);
}

// The praise button does nothing: it lies inside the node the home screen
// hides on entry, so a player neither sees it nor reaches it.
TEST_F(Home, ThePraiseButtonIsHiddenWithItsNode)
{
    MainInterface* screen = home();
    ASSERT_NE(screen, nullptr);
    SEL_MenuHandler praise = screen->onResolveCCBCCMenuItemSelector(screen, "onPraise");
    MMMenuItem* item = nullptr;
    std::function<void(MMNode*)> look = [&](MMNode* node) {
        if (auto* found = dynamic_cast<MMMenuItem*>(node); found && found->getSelector() == praise) item = found;
        MMArray* children = node->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            look(static_cast<MMNode*>(children->objectAtIndex(i)));
    };
    look(screen);
    ASSERT_NE(item, nullptr) << "the layout has no praise button";
    bool shown = true;
    for (MMNode* node = item; node != nullptr; node = node->getParent()) shown = shown && node->isVisible();
    EXPECT_FALSE(shown) << "the praise button shows, and does nothing";
}

// The promotion overlay sees the home screen as "mainlayer" from level 6 on,
// and never in review.
TEST_F(Home, TheHomeAnnouncesItselfToThePromotionOverlayAboveLevelFive)
{
    const struct {
        int level;
        bool review;
        bool announced;
    } cases[] = {{5, false, false}, {6, false, true}, {30, true, false}};
    for (const auto& c : cases) {
        Campaign::CampaignPrivate::destroyInstanceForTests();
        GameInfo::getInstance()->IsReview = c.review;
        MainInterface* screen = c.level == cases[0].level ? home(c.level) : nullptr;
        if (screen == nullptr) {
            // A later case: the same host, the player's level changed, the home opened again.
            PersonManager::shareManager()->getMe()->level = std::to_string(c.level);
            switchTo(1);
            switchTo(PanelType_Interface);
            screen = panel<MainInterface>();
        }
        ASSERT_NE(screen, nullptr) << c.level;
        Campaign::CampaignPrivate* promotion = Campaign::CampaignPrivate::getInstance();
        EXPECT_EQ(promotion->getCurrentLayer() == screen, c.announced) << c.level;
        EXPECT_EQ(promotion->getCurrentName(), c.announced ? "mainlayer" : "") << c.level;
    }
    GameInfo::getInstance()->IsReview = false;
}

TEST_F(Home, BelowLevelTwentyNoRankedEventQueryAndOnlyAToast)
{
    MainInterface* screen = home(19);
    ASSERT_NE(screen, nullptr);
    markCommands();
    switchTo(PanelType_Interface);
    PanelPosts posts;
    press(panel<MainInterface>(), "onXianWang");
    EXPECT_TRUE(posts.types.empty());
    EXPECT_EQ(h.toast(), "20级开放冒险功能");
    for (const std::string& line : commandsAfterLogin()) EXPECT_EQ(line.find("XianWangStatus"), std::string::npos);
}

TEST_F(Home, FromLevelTwentyTheRankedEventIsAskedAndItsButtonFollowsTheAnswer)
{
    Vx::Protocol::XianWangStatus running;
    running.set_type(static_cast<Vx::Protocol::XianWangStatusType>(2));
    running.set_othernumber(0);
    h.server.onCommand("XianWangStatus", {standin::StandInGameServer::Step::makeReply(1238, running)});
    h.observe("XianWangStatus");
    MainInterface* screen = home(20);
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string> lines = h.server.commandLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "-1 XianWangStatus -1"), lines.end());
    ASSERT_TRUE(h.runUntil("XianWangStatus"));
    frames();
    EXPECT_TRUE(screen->getXianWangButton()->isVisible());

    Vx::Protocol::XianWangStatus closed;
    closed.set_type(static_cast<Vx::Protocol::XianWangStatusType>(5));
    closed.set_othernumber(0);
    h.server.push(1238, closed);
    ASSERT_TRUE(h.runUntil("XianWangStatus", 2));
    frames();
    EXPECT_FALSE(screen->getXianWangButton()->isVisible());

    // A status that does not parse (empty, cut short) changes nothing.
    const std::string whole = running.SerializeAsString();
    h.server.push(1238, std::string());
    h.server.push(1238, whole.substr(0, whole.size() - 1));
    ASSERT_TRUE(h.runUntil("XianWangStatus", 4));
    frames();
    EXPECT_FALSE(screen->getXianWangButton()->isVisible());

    // A type outside 1..5 (a newer server's) reads 1: the event is on.
    for (const int outside : {6, 0, -1}) {
        Vx::Protocol::XianWangStatus typeless = closed;
        typeless.clear_type();
        std::string body = typeless.SerializePartialAsString() + '\x08';
        for (uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(outside)); ; v >>= 7) {
            body += static_cast<char>(v < 0x80 ? v : (v & 0x7F) | 0x80);
            if (v < 0x80) break;
        }
        const int seen = h.count("XianWangStatus");
        h.server.push(1238, closed);
        ASSERT_TRUE(h.runUntil("XianWangStatus", seen + 1)) << outside;
        frames();
        ASSERT_FALSE(screen->getXianWangButton()->isVisible()) << outside;
        h.server.push(1238, body);
        ASSERT_TRUE(h.runUntil("XianWangStatus", seen + 2)) << outside;
        frames();
        EXPECT_TRUE(screen->getXianWangButton()->isVisible()) << outside;
    }
}

TEST_F(Home, APushedCharacterRefreshesTheLoweredTopBarAndTheHome)
{
    MainInterface* screen = home(20);
    ASSERT_NE(screen, nullptr);
    TopMenu* bar = TopMenu::getInstance();
    EXPECT_EQ(bar->getZOrder(), -1);  // the home screen covers it
    EXPECT_EQ(text(screen->label("staminaTTF")), "12/60");
    EXPECT_EQ(text(screen->label("energyTTF")), "7/30");
    Vx::Protocol::CharacterInfo richer = playermodel::character(9000000000501LL, "侠客", 23);
    richer.set_stamina(75);
    marmot::test::StandInPlayerState::pushCharacter(h.server, richer);
    ASSERT_TRUE(h.runUntil("UIUpdatePersonData", h.count("UIUpdatePersonData") + 1));
    frames();
    EXPECT_EQ(text(bar->getLayer()->getLevelLabel()), "23");
    EXPECT_EQ(text(screen->label("m_top_lv")), "23");
    EXPECT_EQ(text(screen->label("staminaTTF")), "75/60");
    // The type of panel 2 shows the stamina beside the coins, never clamped.
    bar->setMenuType(1);
    EXPECT_FALSE(bar->getLayer()->getNormalNode()->isVisible());
    auto* figure = dynamic_cast<MMLabelTTF*>(bar->getLayer()->getTaskNode()->getChildByTag(0)->getChildByTag(0));
    EXPECT_EQ(text(figure), "75/60");
    switchTo(PanelType_RenWu);
    EXPECT_EQ(bar->getZOrder(), TopMenu::kRaisedZ);
}

TEST_F(Home, TheBottomBarFollowsThePanelAndSetsTheTopMenuType)
{
    ASSERT_NE(home(20), nullptr);
    BottomMenu* bar = BottomMenu::getInstance();
    PanelPosts posts;
    tapNode(bar->getButton(1));
    EXPECT_EQ(posts.types, std::vector<int>{1});
    EXPECT_EQ(bar->getCurrentIndex(), 1);
    EXPECT_EQ(bar->getButton(1)->getChildByTag(BottomMenu::kHighlightTag) != nullptr, true);
    EXPECT_EQ(TopMenu::getInstance()->getMenuType(), 0);
    MMNotificationCenter::sharedNotificationCenter()->postNotification("CHANGE_PANEL_RESULT", MMInteger::create(5));
    EXPECT_EQ(TopMenu::getInstance()->getMenuType(), 2);
    MMNotificationCenter::sharedNotificationCenter()->postNotification("CHANGE_PANEL_RESULT", MMInteger::create(2));
    EXPECT_EQ(TopMenu::getInstance()->getMenuType(), 1);
    EXPECT_NE(bar->getButton(2)->getChildByTag(BottomMenu::kHighlightTag), nullptr);
}

// The highlight ring rings its button, on each of the seven, whole on the
// screen: round the button's middle, clear of the screen's edges.
TEST_F(Home, TheBottomBarsRingStandsRoundItsButtonInsideTheScreen)
{
    ASSERT_NE(home(20), nullptr);
    BottomMenu* bar = BottomMenu::getInstance();
    auto worldBox = [](MMNode* node) {
        const MMSize& size = node->getContentSize();
        return MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
    };
    for (int type : {1, 2, 3, 4, 5, 6, 0}) {
        SCOPED_TRACE(type);
        MMNotificationCenter::sharedNotificationCenter()->postNotification("CHANGE_PANEL_RESULT",
                                                                          MMInteger::create(type));
        MMNode* ring = bar->getButton(type)->getChildByTag(BottomMenu::kHighlightTag);
        ASSERT_NE(ring, nullptr);
        const MMRect around = worldBox(ring);
        const MMRect button = worldBox(bar->getButton(type));
        EXPECT_NEAR(around.getMidX(), button.getMidX(), 0.5f);
        EXPECT_NEAR(around.getMidY(), button.getMidY(), 0.5f);
        EXPECT_GT(around.size.width, button.size.width) << "the ring stands round the button";
        EXPECT_GE(around.getMinX(), 1);
        EXPECT_GE(around.getMinY(), 1);
        EXPECT_LE(around.getMaxX(), 639);
    }
}

TEST_F(Home, PlayerInfoShowsItsFiguresAndPriorities)
{
    MainInterface* screen = home(12);
    ASSERT_NE(screen, nullptr);
    Person* me = PersonManager::shareManager()->getMe();
    me->stamina = "50";
    me->qi = "30";
    me->godStamina = "10";
    me->merit = "7";
    BaseInfo* info = openInfo(screen);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->label("teamTTF")), "2/4");
    EXPECT_EQ(text(info->label("staminaTTF")), "50/60");
    EXPECT_EQ(text(info->label("staminaDes")), "3分钟恢复1点体力，还有0.5小时恢复满");
    EXPECT_EQ(text(info->label("magicDes")), "您的精力已满");
    EXPECT_EQ(text(info->label("energyDes")), "30分钟恢复1点魔力，还有10.0小时恢复满");
    EXPECT_EQ(text(info->label("meritTTF")), "7");
    EXPECT_EQ(text(info->label("expTTF")), "150/300");
    info->setTipLayerTouchPriority(-2148);
    EXPECT_EQ(info->getFrame()->getTouchPriority(), -2149);
    EXPECT_EQ(info->getFrame()->getMenu()->getTouchPriority(), -2150);
    EXPECT_EQ(info->getMenu()->getTouchPriority(), -2151);
    // Settings close the info popup before they open.
    info->onSystemSet(nullptr);
    frames();
    EXPECT_NE(dynamic_cast<SystemSetting*>(topPopup()), nullptr);
    EXPECT_EQ(Singleton<TipManager>::getInstance()->getContainer()->getChildrenCount(), 1u);
}

TEST_F(Home, RenameChecksTheNameAndSendsItFramed)
{
    MainInterface* screen = home(20);
    ASSERT_NE(screen, nullptr);
    Person* me = PersonManager::shareManager()->getMe();
    BaseInfo* info = openInfo(screen);
    ASSERT_NE(info, nullptr);
    info->onTurnName(nullptr);
    frames();
    auto* dialog = dynamic_cast<BaseInfoChangeName*>(topPopup());
    ASSERT_NE(dialog, nullptr);
    // The hero's table row writes its sex as "1": a male hero, whose random
    // names come from the male list.
    EXPECT_EQ(dialog->getSex(), 1);
    ASSERT_EQ(dialog->getMenu()->getChildrenCount(), 1u);
    tapNode(static_cast<MMNode*>(dialog->getMenu()->getChildren()->objectAtIndex(0)));
    const std::string proposed = dialog->getField()->getText();
    EXPECT_TRUE(proposed == "李远舟" || proposed == "王远舟") << proposed;
    markCommands();
    const struct {
        const char* name;
        const char* dollar;
        const char* toast;  // null: sent
    } cases[] = {
        {"", "500", "名称不能为空"},
        {"侠 客", "500", "名称中不能包含空格"},
        {"侠客 ", "500", "名称中不能包含空格"},
        {"侠\t客", "500", "名称中不能包含空格"},
        {"侠客\n", "500", "名称中不能包含空格"},
        {"侠\u3000客", "500", "名称中不能包含空格"},
        {"一二三四五六七", "500", "名字过长，最多为6个汉字。"},
        {"abcdefghijklmnopqrs", "500", "名字过长，最多为6个汉字。"},
        {"一二三四五六", "500", nullptr},
        {"abcdefghijklmnopqr", "100", nullptr},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        me->dollar = c.dollar;
        dialog->getField()->setText(c.name);
        Singleton<MMToast>::getInstance()->complete();
        dialog->onOk(nullptr);
        if (c.toast) {
            EXPECT_EQ(h.toast(), c.toast) << c.name;
            continue;
        }
        ++sent;
        const std::vector<std::string> lines = commandsAfterLogin(sent);
        ASSERT_EQ(lines.size(), sent) << c.name;
        EXPECT_EQ(lines.back(), std::string("ChangeName ") + c.name);
    }
    // The frame: 10000 and the line's length, then the line.
    const standin::StandInGameServer::Command last = h.server.commands().back();
    EXPECT_EQ(last.magic, 10000);
    EXPECT_EQ(last.declaredLength, static_cast<int>(last.line.size()));
    // No card and 99 gold: the top-up question instead, whose yes asks for top-up.
    me->dollar = "99";
    h.observe("UIChangeToRecharge");
    dialog->getField()->setText("新名");
    dialog->onOk(nullptr);
    ASSERT_TRUE(h.hasBox("你的元宝数量不足，无法改名，是否要立即充值？"));
    dialog->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(h.count("UIChangeToRecharge"), 1);
    EXPECT_EQ(commandsAfterLogin().size(), sent);
    // A successful rename closes the dialog.
    MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateChangeName");
    frames();
    EXPECT_EQ(dynamic_cast<BaseInfoChangeName*>(topPopup()), nullptr);
}

TEST_F(Home, SettingsSwitchesPersistAndOptionalRowsFollowTheirFlags)
{
    MainInterface* screen = home(20);
    ASSERT_NE(screen, nullptr);
    GameInfo::getInstance()->ShowGiftCode = false;
    GameInfo::getInstance()->ShowBindAndDownload = true;
    BaseInfo* info = openInfo(screen);
    ASSERT_NE(info, nullptr);
    info->onSystemSet(nullptr);
    frames();
    auto* settings = dynamic_cast<SystemSetting*>(topPopup());
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->getCDKeyNode()->isVisible());
    EXPECT_TRUE(settings->getBindNode()->isVisible());
    EXPECT_TRUE(settings->getDownloadNode()->isVisible());
    MMUserDefault* defaults = MMUserDefault::sharedUserDefault();
    const bool music = defaults->getBoolForKey("musicCtrl");
    const bool effects = defaults->getBoolForKey("effectCtrl");
    settings->onMusic(nullptr);
    settings->onEffect(nullptr);
    EXPECT_EQ(defaults->getBoolForKey("musicCtrl"), !music);
    EXPECT_EQ(defaults->getBoolForKey("effectCtrl"), !effects);
    EXPECT_TRUE(settings->getMusicStatus()->isFrameDisplayed(MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
        !music ? "ft_zhujiemian_009.png" : "ft_zhujiemian_010.png")));
    // A later start reads what was kept.
    MediaManager::resetForTests();
    EXPECT_EQ(MediaManager::shareManager()->getBackgroundMuiscCanBePlay(), !music);
    settings->onMusic(nullptr);
    EXPECT_EQ(defaults->getBoolForKey("musicCtrl"), music);
    EXPECT_EQ(SystemSetting::downloadUrl("ios01"), "http://127.0.0.1:1080/vxw/tools/skin/download/k4/ios01");
}

TEST_F(Home, GiftCodesSendAsTypedAndEveryResultAnswers)
{
    h.observe("UseActivationCode");
    MainInterface* screen = home(20);
    ASSERT_NE(screen, nullptr);
    CDKeyPanel* popup = openGiftCode();
    ASSERT_NE(popup, nullptr);
    popup->getField()->setText("");
    popup->onDuihuanClick(nullptr);
    EXPECT_EQ(h.toast(), "输入不能为空");
    // The debug marker is never sent and, in this build, switches nothing.
    popup->getField()->setText("qzvtk:fight:1");
    popup->onDuihuanClick(nullptr);
    EXPECT_FALSE(GameInfo::getInstance()->getGMFightOpen());
    popup->getField()->setText("AB CD 12");
    popup->onDuihuanClick(nullptr);
    EXPECT_EQ(commandsAfterLogin(1), std::vector<std::string>{"UseActivationCode AB CD 12"});

    const char* refusals[] = {"请您输入正确的礼品码", "礼品码不存在", "此礼品码已经被使用", "此类型的礼品码仅可使用一次"};
    for (int result = 1; result <= 4; ++result) {
        Vx::Protocol::UseActivationCode reply;
        reply.set_result(static_cast<Vx::Protocol::UseActivationCodeResult>(result));
        h.server.push(284, reply);
        ASSERT_TRUE(h.runUntil("UseActivationCode", result)) << result;
        frames();
        EXPECT_EQ(h.toast(), refusals[result - 1]);
        EXPECT_EQ(topPopup(), popup);
    }
    Vx::Protocol::UseActivationCode granted;
    granted.set_result(static_cast<Vx::Protocol::UseActivationCodeResult>(0));
    for (int64_t item : {40001, 40002}) {
        Vx::Protocol::Award* award = granted.add_awardlist();
        award->set_entitytype(Vx::Protocol::ENTITY_TYPE_7);
        award->mutable_shadowentity()->set_typeid_(item);
        award->mutable_shadowentity()->set_count(2);
    }
    // A body that does not parse, empty or cut, is no success: nothing is
    // said or given and the popup stays open with the code as typed. Nor is
    // a result a newer server added (outside 0..4), though it reads 0.
    const std::string whole = granted.SerializePartialAsString();
    Vx::Protocol::UseActivationCode resultless = granted;
    resultless.clear_result();
    const std::string newer = resultless.SerializePartialAsString() + std::string("\x08\x05", 2);
    const int reminders = h.count("UIGetAwardRemind");
    for (const std::string& damaged : {std::string(), whole.substr(0, whole.size() - 3), newer}) {
        Singleton<MMToast>::getInstance()->complete();
        h.server.push(284, damaged);
        ASSERT_TRUE(h.runUntil("UseActivationCode", h.count("UseActivationCode") + 1));
        frames();
        EXPECT_EQ(h.toast(), "");
        EXPECT_EQ(h.count("UIGetAwardRemind"), reminders);
        EXPECT_EQ(topPopup(), popup);
        EXPECT_EQ(popup->getField()->getText(), std::string("AB CD 12"));
    }
    h.server.push(284, granted);
    ASSERT_TRUE(h.runUntil("UseActivationCode", 8));
    frames();
    EXPECT_EQ(Singleton<MMToast>::getInstance()->getText(), "兑换成功");
    EXPECT_EQ(h.count("UIGetAwardRemind"), reminders + 1);
    EXPECT_NE(dynamic_cast<AwardInfoAll*>(topPopup()), nullptr);
    EXPECT_EQ(h.toast(), "") << "the award popup that opened took the toast from its title";
}

// As a player at a desktop does it, through the window: a click on the
// field, the text from the keyboard, and one click on the dialog's button,
// which ends the typing and acts. The gift code's "兑换" sends the code; the
// rename's "确定" sends the name, and the world's answer (the new name, then
// the rename's reply) says so in a toast while every bar and the open player
// info show the new name.
TEST_F(Home, TheGiftCodeAndTheRenameActOnTheFirstClickAfterTyping)
{
    MainInterface* screen = home(20);
    ASSERT_NE(screen, nullptr);
    marmot::test::HeadlessHarness& window = h.kit.harness();
    CDKeyPanel* popup = openGiftCode();
    ASSERT_NE(popup, nullptr);
    tapNode(popup->getField());
    ASSERT_TRUE(window.view()->isKeyboardShown());
    window.textInput("WEL");
    tapNode(popup->getField());  // a click on the field types on
    window.textInput("COME");
    tapNode(popup->getFrame()->getBtnByType(CommonInfo_BtnRight));
    EXPECT_FALSE(window.view()->isKeyboardShown());
    EXPECT_EQ(commandsAfterLogin(1), std::vector<std::string>{"UseActivationCode WELCOME"});
    popup->onCloseClick(nullptr);
    frames();
    markCommands();  // the code's answer is another test's

    BaseInfo* info = openInfo(screen);
    ASSERT_NE(info, nullptr);
    tapNode(walkItem(info, "onTurnName"));
    auto* dialog = dynamic_cast<BaseInfoChangeName*>(topPopup());
    ASSERT_NE(dialog, nullptr);
    PersonManager::shareManager()->getMe()->dollar = "500";  // the rename's price
    dialog->getField()->setText("");
    tapNode(dialog->getField());
    ASSERT_TRUE(window.view()->isKeyboardShown());
    window.textInput("白云");
    tapNode(dialog->getFrame()->getBtnByType(CommonInfo_BtnRight));
    EXPECT_FALSE(window.view()->isKeyboardShown());
    EXPECT_EQ(commandsAfterLogin(1), std::vector<std::string>{"ChangeName 白云"});

    h.observe("UIUpdateChangeName");
    marmot::test::StandInPlayerState::pushCharacter(h.server, playermodel::character(9000000000501LL, "白云", 20));
    h.server.push(421, Vx::Protocol::ChangeName());
    ASSERT_TRUE(h.runUntil("UIUpdateChangeName", 1));
    frames();
    EXPECT_EQ(h.toast(), "角色名修改成功");
    EXPECT_EQ(dynamic_cast<BaseInfoChangeName*>(topPopup()), nullptr) << "the rename dialog closes";
    EXPECT_EQ(topPopup(), info);
    EXPECT_EQ(text(info->label("nameTTF")), "白云");
    EXPECT_EQ(text(TopMenu::getInstance()->getLayer()->getNameLabel()), "白云");
    EXPECT_EQ(text(screen->label("m_top_mingzi")), "白云");
}

namespace {

// RGB of a design point of the last frame.
std::array<int, 3> colourAt(marmot::test::HeadlessHarness& screen, MMPoint at)
{
    const auto rgba = screen.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    return {rgba[0], rgba[1], rgba[2]};
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

}  // namespace

// The temple's glow lies behind the collection and temple buttons: a point
// of each button above its caption shows the button's own face.
TEST_F(Home, TheTempleGlowLiesBehindTheMiddleButtons)
{
    MainInterface* screen = home();
    ASSERT_NE(screen, nullptr);
    frames(12);
    const std::array<int, 3> face = {0x3A, 0x4A, 0x6A};
    for (const char* selector : {"onTuJian", "onFane"}) {
        SEL_MenuHandler handler = screen->onResolveCCBCCMenuItemSelector(screen, selector);
        MMMenuItem* button = nullptr;
        MMArray* items = screen->getTopMenu()->getChildren();
        for (unsigned i = 0; items && i < items->count(); ++i) {
            auto* item = static_cast<MMMenuItem*>(items->objectAtIndex(i));
            if (item->getSelector() == handler) button = item;
        }
        ASSERT_NE(button, nullptr) << selector;
        const MMSize size = button->getContentSize();
        const MMPoint above = button->convertToWorldSpace(MMPoint(size.width / 2, size.height - 14));
        EXPECT_TRUE(near(colourAt(h.kit.harness(), above), face, 10)) << selector << " at " << screentest::pt(above);
    }
}

// Every button of the bottom bar carries its caption, the campaign's in the
// middle too: light text pixels around each button's centre.
TEST_F(Home, EveryBottomBarButtonShowsItsCaption)
{
    ASSERT_NE(home(), nullptr);
    frames(2);
    for (int type = 0; type < 7; ++type) {
        MMSprite* button = BottomMenu::getInstance()->getButton(type);
        ASSERT_NE(button, nullptr) << type;
        const MMSize size = button->getContentSize();
        const MMPoint centre = button->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
        int light = 0;
        for (int dx = -22; dx <= 22; ++dx)
            for (int dy = -12; dy <= 12; ++dy) {
                const auto rgb = colourAt(h.kit.harness(), MMPoint(centre.x + dx, centre.y + dy));
                if (rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200) ++light;
            }
        EXPECT_GT(light, 40) << "button " << type << " at " << screentest::pt(centre);
    }
}

TEST(GiftCodeMarker, TheCommandWordLiesBetweenTheMarkerAndTheLastTwoCharacters)
{
    const struct {
        const char* text;
        bool marked;
        const char* word;
        int value;
    } cases[] = {{"qzvtk:fight:1", true, "fight", 1}, {"xqzvtk:temple,0", true, "temple", 0},
                 {"qzvtk:a:1", true, "a", 1},         {"qzvtk::1", true, "", 0},
                 {"qzvtk:", true, "", 0},             {"CODE-123", false, "", 0}};
    for (const auto& c : cases) {
        std::string word;
        int value = -1;
        EXPECT_EQ(CDKeyPanel::parseDebugCommand(c.text, word, value), c.marked) << c.text;
        EXPECT_EQ(word, c.word) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// A 40-character name from the server stays in its room on the home
// screen's strip and on the top bar: cut with an ellipsis, over no figure.
TEST_F(Home, ALongNameIsCutToItsRoomOnBothBars)
{
    std::string name;
    for (int i = 0; i < 8; ++i) name += "侠客行天下";
    ASSERT_TRUE(signInWith(20, lineupOf(2), {}, name));
    ASSERT_NE(openHost(), nullptr);
    MainInterface* screen = panel<MainInterface>();
    ASSERT_NE(screen, nullptr);
    auto endsCut = [](MMLabelTTF* label) {
        const std::string shown = label ? label->getShownString() : "";
        return shown.size() > 3 && shown.substr(shown.size() - 3) == "…";
    };
    auto right = [](MMLabelTTF* label) {
        return label->convertToWorldSpace(MMPoint(label->getContentSize().width, 0)).x;
    };
    auto left = [](MMLabelTTF* label) { return label->convertToWorldSpace(MMPointZero).x; };
    MMLabelTTF* strip = screen->label("m_top_mingzi");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(text(strip), name);
    EXPECT_TRUE(endsCut(strip)) << strip->getShownString();
    EXPECT_LT(right(strip), left(screen->label("m_top_VIP")));

    switchTo(PanelType_RenWu);
    MMLabelTTF* bar = TopMenu::getInstance()->getLayer()->getNameLabel();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(endsCut(bar)) << bar->getShownString();
    // The first figure's icon stands at x 230 of the bar.
    EXPECT_LE(right(bar), bar->getParent()->convertToWorldSpace(MMPoint(222, 0)).x);
}

// The home strip's VIP figure carries its badge and stands on the level's
// row: beside the name it was a bare "0", and a six-character name (the
// longest a hero takes) ran into it.
TEST_F(Home, TheVipFigureHasItsBadgeAndStandsClearOfNameAndLevel)
{
    ASSERT_TRUE(signInWith(20, lineupOf(2), {}, "侠客行天下客"));
    ASSERT_NE(openHost(), nullptr);
    MainInterface* screen = panel<MainInterface>();
    ASSERT_NE(screen, nullptr);
    Vx::Protocol::CharacterInfo richer = playermodel::character(9000000000501LL, "侠客行天下客", 120);
    richer.set_vip(15);
    marmot::test::StandInPlayerState::pushCharacter(h.server, richer);
    ASSERT_TRUE(h.runUntil("UIUpdatePersonData", h.count("UIUpdatePersonData") + 1));
    frames();
    auto box = [](MMNode* node) {
        const MMSize size = node->getContentSize();
        return MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
    };
    // The picture figure's box: the union of its digit pictures.
    auto figureBox = [&](MMNode* figure) {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (unsigned int i = 0; figure->getChildren() && i < figure->getChildrenCount(); ++i) {
            const MMRect b = box(static_cast<MMNode*>(figure->getChildren()->objectAtIndex(i)));
            minX = std::min(minX, b.getMinX());
            minY = std::min(minY, b.getMinY());
            maxX = std::max(maxX, b.getMaxX());
            maxY = std::max(maxY, b.getMaxY());
        }
        return maxX > minX ? MMRect(minX, minY, maxX - minX, maxY - minY) : MMRect();
    };
    MMLabelTTF* vipLabel = screen->label("m_top_VIP");
    ASSERT_NE(vipLabel, nullptr);
    ASSERT_EQ(vipLabel->getChildrenCount(), 1u);
    const MMRect vip = figureBox(static_cast<MMNode*>(vipLabel->getChildren()->objectAtIndex(0)));
    ASSERT_GT(vip.size.width, 0);
    // The badge: the strip's picture showing the frame "ic_vip.png".
    MMSpriteFrame* badgeFrame = MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("ic_vip.png");
    ASSERT_NE(badgeFrame, nullptr);
    MMNode* group = vipLabel->getParent();
    MMSprite* badge = nullptr;
    for (unsigned int i = 0; i < group->getChildrenCount(); ++i) {
        auto* sprite = dynamic_cast<MMSprite*>(group->getChildren()->objectAtIndex(i));
        if (sprite && sprite->isFrameDisplayed(badgeFrame)) badge = sprite;
    }
    ASSERT_NE(badge, nullptr) << "no VIP badge on the home strip";
    const MMRect badgeBox = box(badge);
    EXPECT_LE(badgeBox.getMaxX(), vip.getMinX());
    EXPECT_LE(vip.getMinX() - badgeBox.getMaxX(), 12) << "the badge stands apart from its figure";
    EXPECT_LT(std::abs(badgeBox.getMidY() - vip.getMidY()), 6);

    const struct {
        const char* what;
        MMRect rect;
    } parts[] = {{"name", box(screen->label("m_top_mingzi"))},
                 {"level", box(screen->label("m_top_lv"))},
                 {"badge", badgeBox},
                 {"VIP figure", vip}};
    for (size_t i = 0; i < std::size(parts); ++i)
        for (size_t j = i + 1; j < std::size(parts); ++j)
            EXPECT_FALSE(parts[i].rect.intersectsRect(parts[j].rect)) << parts[i].what << " over " << parts[j].what;
}

// The home screen as a player sees it: its own strip reaches the top edge
// over the lowered top bar, whose button takes no tap there until another
// screen raises the bar; the screen check (run with the screenshot) finds
// no covered or unreached button and no text over another.
TEST_F(Home, AsAPlayerSeesIt)
{
    MainInterface* screen = home();
    ASSERT_NE(screen, nullptr);
    frames(30);
    // The strip's background, the first picture of the name's group.
    MMLabelTTF* name = screen->label("m_top_mingzi");
    ASSERT_NE(name, nullptr);
    auto* strip = dynamic_cast<MMSprite*>(name->getParent()->getChildren()->objectAtIndex(0));
    ASSERT_NE(strip, nullptr);
    const MMSize size = strip->getContentSize();
    const MMRect box =
        MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), strip->nodeToWorldTransform());
    EXPECT_GE(box.getMaxY(), MMDirector::sharedDirector()->getWinSize().height);
    TopMenuLayer* bar = TopMenu::getInstance()->getLayer();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->getMenu()->isTouchEnabled());
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/home/home.png");

    switchTo(PanelType_RenWu);
    EXPECT_TRUE(bar->getMenu()->isTouchEnabled());
}

// The chat mark flashes its three dots on the chat button, under its
// caption: inside the button's picture, not beside it as a stray dot.
TEST_F(Home, TheChatMarkFlashesOnTheChatButton)
{
    MainInterface* screen = home();
    ASSERT_NE(screen, nullptr);
    GameInfo::getInstance()->ChatFlashing = false;
    MMNotificationCenter::sharedNotificationCenter()->postNotification("uiSpeak", nullptr);
    MMNode* dots = screen->getSpeakNode();
    ASSERT_NE(dots, nullptr);
    auto shown = [&]() {
        int n = 0;
        for (int tag = 1; tag <= 3; ++tag) n += dots->getChildByTag(tag) && dots->getChildByTag(tag)->isVisible();
        return n;
    };
    // One dot every 0.4 s: all three within a second and a half.
    for (int i = 0; i < 45 && shown() < 3; ++i) frames();
    ASSERT_EQ(shown(), 3);
    MMNode* chat = walkItem(screen, "onChat");
    ASSERT_NE(chat, nullptr);
    const MMRect button = MMRectApplyAffineTransform(
        MMRect(0, 0, chat->getContentSize().width, chat->getContentSize().height), chat->nodeToWorldTransform());
    for (int tag = 1; tag <= 3; ++tag) {
        MMNode* dot = dots->getChildByTag(tag);
        const MMRect box = MMRectApplyAffineTransform(
            MMRect(0, 0, dot->getContentSize().width, dot->getContentSize().height), dot->nodeToWorldTransform());
        EXPECT_TRUE(button.containsPoint(box.origin) &&
                    button.containsPoint(MMPoint(box.getMaxX(), box.getMaxY())))
            << "dot " << tag << " [" << box.origin.x << "," << box.origin.y << "] outside the chat button ["
            << button.origin.x << "," << button.origin.y << " " << button.size.width << "x" << button.size.height << "]";
        // Under the caption: in the button's lower third.
        EXPECT_LT(box.getMaxY(), button.getMinY() + button.size.height / 3 + 1) << "dot " << tag;
    }
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/home/chat-mark.png");
    GameInfo::getInstance()->ChatFlashing = false;
}

// The home screen lowers the top bar beneath its own player bar: the bar's
// texts are hidden whole on purpose. A player bar that left them half shown
// would be a fault, and the screen check still says so.
TEST_F(Home, TheLoweredTopBarIsHiddenWholeElseTheCheckSaysSo)
{
    MainInterface* screen = home();
    ASSERT_NE(screen, nullptr);
    frames(30);
    const auto coveredBarTexts = [&] {
        int count = 0;
        for (const std::string& finding : screencheck::check("home-top-bar", h.kit.scene()))
            count += finding.find("text covered") != std::string::npos && finding.find("/TopMenu/") != std::string::npos;
        return count;
    };
    EXPECT_EQ(coveredBarTexts(), 0);
    MMLabelTTF* name = screen->label("m_top_mingzi");
    ASSERT_NE(name, nullptr);
    auto* strip = dynamic_cast<MMSprite*>(name->getParent()->getChildren()->objectAtIndex(0));
    ASSERT_NE(strip, nullptr);
    // Half the bar's height lower, the strip leaves the top of its texts out.
    strip->setPositionY(strip->getPositionY() - 30);
    frames(1);
    EXPECT_GT(coveredBarTexts(), 0);
}
