// The friend panel, its rows and its player popup on the headless screen,
// signed in against the stand-in server: the lists asked once per login, the
// row and popup actions by friend kind, the unfollow question, the follow
// texts and the search row's picture captions.

#include "tests/Classes/ui/panel/chat/SocialScreenTest.h"

#include <cstdlib>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/common/KeTextFieldTTF.h"
#include "Classes/ui/panel/friends/FriendPanel.h"
#include "Classes/ui/panel/friends/FriendSearchCell.h"
#include "Classes/ui/panel/friends/FriendSubInfo.h"
#include "Classes/ui/panel/friends/FriendsCell.h"
#include "Classes/ui/panel/mail/SendMailPanel.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

using namespace socialtest;

namespace {

// Helpers that boil rows, captions and the count line down to short strings, so a test compares
// whole texts instead of poking at nodes. A test signs in first, calls openFriends() for the first
// visit and openFriendsAgain() for later ones; rows(), names() and captions() then read whatever
// the panel shows at that moment, so they have to be called again after each change of list.
class FriendScreens : public SocialScreenTest {
protected:
    FriendPanel* openFriends()
    {
        openHost();
        switchTo(9);
        return panel<FriendPanel>();
    }
    // Switches the tab without calling openHost() again, so it needs a host that is already open.
    // Callers use the returned pointer from then on, not the one from the earlier visit.
    FriendPanel* openFriendsAgain()
    {
        switchTo(9);
        return panel<FriendPanel>();
    }
    std::vector<FriendsCell*> rows(FriendPanel* friends) { return rowsOf<FriendsCell>(friends->getTableLayer()); }
    static Texts names(const std::vector<FriendsCell*>& shown)
    {
        Texts out;
        for (FriendsCell* row : shown) out.push_back(row->nameLabel()->getString());
        return out;
    }
    // Writes a row as left/right captions: "[" in front when the left button is visible, "-" in
    // place of a hidden caption. A row with no left button and no left caption but a right "关注"
    // reads "-/关注"; a foe's row, whose left caption is a plain label, reads "夺宝仇敌/反击" without the
    // bracket.
    static std::string captions(FriendsCell* row)
    {
        auto text = [](marmot::MMLabelTTF* label) { return label->isVisible() ? std::string(label->getString()) : "-"; };
        return std::string(row->leftButton()->isVisible() ? "[" : "") + text(row->leftCaption()) + "/" +
               text(row->rightCaption());
    }
    // Joins the caption and the number on the badge, as in "当前关注数量 1". An empty result means that
    // the caption or the badge was not found, so a comparison fails instead of crashing on a null
    // node.
    std::string count(FriendPanel* friends)
    {
        auto* caption = dynamic_cast<marmot::MMLabelTTF*>(friends->getChildByTag(FriendPanel::kCaptionTag));
        marmot::MMNode* badge = friends->getChildByTag(FriendPanel::kBadgeTag);
        if (caption == nullptr || badge == nullptr) return "";
        return std::string(caption->getString()) + " " +
               static_cast<marmot::MMLabelTTF*>(badge->getChildByTag(1))->getString();
    }
    // Builds a friend record without the server. It is autoreleased, so a test that still needs it
    // after running frames must retain it.
    static FriendArena* record(const std::string& id, const std::string& name, int type, const std::string& level = "9")
    {
        auto* made = new FriendArena();
        made->m_id = id;
        made->m_name = name;
        made->m_level = level;
        made->friendType = type;
        made->autorelease();
        return made;
    }
};

TEST_F(FriendScreens, ListsAreAskedOncePerLoginAndShownByTab)
{
    ASSERT_TRUE(signIn());
    FriendPanel* friends = openFriends();
    ASSERT_NE(friends, nullptr) << "panel type 9 is the friend panel";
    EXPECT_EQ(commands(1), Texts{"GetFriends"});
    // The number given to until() counts the notices since the start of the test, not since the
    // last step: the follows are notice 1 and the fans, further down, notice 2.
    ASSERT_TRUE(until("UIUpdataAllFriend", 1));
    std::vector<FriendsCell*> shown = rows(friends);
    EXPECT_EQ(names(shown), Texts{"江临风"});
    // Stops the test here unless there is exactly one row, because the lines below index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(captions(shown[0]), "[阵容/留言");
    EXPECT_EQ(std::string(shown[0]->levelLabel()->getString()), "Lv.36");
    EXPECT_EQ(count(friends), "当前关注数量 1");

    // The fans tab asks once; until the answer the follows stay on screen.
    friends->getListHead()->menuClick(1, true);
    // The parentheses around Texts keep the macro from splitting its argument at the comma inside
    // the braces.
    EXPECT_EQ(commands(2), (Texts{"GetFriends", "GetMyFans"}));
    EXPECT_EQ(count(friends), "当前关注数量 1");
    ASSERT_TRUE(until("UIUpdataAllFriend", 2));
    shown = rows(friends);
    EXPECT_EQ(names(shown), Texts{"苏晚晴"});
    EXPECT_EQ(captions(shown[0]), "[关注/留言");
    EXPECT_EQ(count(friends), "当前粉丝数量 1");
    screenshot("friends-fans");

    // Later visits and tab changes ask nothing.
    switchTo(10);
    // The pointer is fetched again, since the panel was left for type 10 in between.
    friends = openFriendsAgain();
    friends->getListHead()->menuClick(1, true);
    friends->getListHead()->menuClick(0, true);
    // Lets a late request surface before the commands are counted; the two expected are the
    // GetFriends and GetMyFans from above.
    frames();
    EXPECT_EQ(commands().size(), 2u);
    EXPECT_EQ(names(rows(friends)), Texts{"江临风"});
    screenshot("friends-follows");
}

// Under the one row of follows the panel host's band (the frame "bg_059.png",
// 220 points above the centre) lies bare: its edges read as its inside, with
// no frame line that would make an empty box of it.
TEST_F(FriendScreens, NoEmptyBoxUnderTheRows)
{
    ASSERT_TRUE(signIn());
    FriendPanel* friends = openFriends();
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(until("UIUpdataAllFriend", 1));
    frames();
    marmot::MMSpriteFrame* band = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_059.png");
    ASSERT_NE(band, nullptr);
    // The original size is the frame's full size before trimming, which is what the sprite is laid
    // out by. The band is centred on x 320 and y 480 + 220 = 700, so a height of 100, say, would
    // put its bottom at 650.
    const marmot::MMSize size = band->getOriginalSize();
    const float left = 320 - size.width / 2;
    const float right = 320 + size.width / 2;
    const float bottom = 480 + 220 - size.height / 2;
    auto colour = [&](float x, float y) { return h.kit.harness().pixel(static_cast<int>(x), static_cast<int>(y)); };
    // Each entry pairs a point 1 inside the border with one 12 inside it on the same line: the
    // left and right edges at 30 above the bottom, the bottom edge at the middle column. A drawn
    // frame line would colour the first point but not the second.
    const struct {
        float x, y, insideX, insideY;
    } edges[] = {{left + 1, bottom + 30, left + 12, bottom + 30},
                 {right - 1, bottom + 30, right - 12, bottom + 30},
                 {320, bottom + 1, 320, bottom + 12}};
    for (const auto& e : edges) {
        const auto edge = colour(e.x, e.y);
        const auto inside = colour(e.insideX, e.insideY);
        // Compares the first three channels with a tolerance of 8, so 200 against 207 passes and
        // 200 against 209 fails.
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(edge[c] - inside[c]), 8) << "edge at " << e.x << "," << e.y << " channel " << c;
    }
}

TEST_F(FriendScreens, UnfollowAsksFirstAndKeepsTheScrollPositionOnce)
{
    // Set before signing in, so that the first answer already holds two follows and one row is
    // left after 7001 is dropped.
    social->follows = {7001, 7003};
    ASSERT_TRUE(signIn());
    FriendPanel* friends = openFriends();
    ASSERT_TRUE(until("UIUpdataAllFriend", 1));
    ASSERT_EQ(rows(friends).size(), 2u);

    // Searches the panel's children afresh on each call and gives null once the popup is gone. The
    // tests ask again after a tap because a kept pointer could outlive the popup.
    auto shownPopup = [&]() {
        FriendSubInfo* popup = nullptr;
        marmot::MMObject* child = nullptr;
        MMARRAY_FOREACH(friends->getChildren(), child)
        {
            if (auto* found = dynamic_cast<FriendSubInfo*>(child)) popup = found;
        }
        return popup;
    };
    auto openPopup = [&](FriendsCell* row) {
        tapNode(row->nameLabel());
        return shownPopup();
    };
    FriendSubInfo* popup = openPopup(rows(friends)[0]);
    ASSERT_NE(popup, nullptr) << "the popup is a child of the panel";
    Texts texts;
    // Captions and buttons share their order, so the taps below use index 2 for "取消关注" and 3 for
    // "关闭".
    for (marmot::MMLabelTTF* caption : popup->members().captions) texts.push_back(caption->getString());
    EXPECT_EQ(texts, (Texts{"留言", "阵容", "取消关注", "关闭"}));
    screenshot("friends-popup");

    // The tap only stores the id on the panel and raises the question; the command waits for the
    // OK callback.
    tapNode(popup->members().buttons[2]);
    EXPECT_EQ(shownPopup(), nullptr) << "the popup closes; the question stays";
    ASSERT_TRUE(h.hasBox("您是否取消对江临风的关注"));
    EXPECT_EQ(friends->getPendingUnfollowId(), "7001");
    // Cancel sends nothing, and OK is called next without asking again. The DeleteFriend 7001
    // expected there therefore also relies on Cancel leaving the pending id in place.
    friends->msgBoxCallBackCancel(nullptr);
    EXPECT_EQ(commands().size(), 1u) << "nothing is sent before OK";
    clearScreen();

    friends->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(commands(2).back(), "DeleteFriend 7001");
    EXPECT_TRUE(friends->getPendingUnfollowId().empty());
    ASSERT_TRUE(until("UIUpdataAllFriend", 2));
    EXPECT_TRUE(h.hasBox("成功取消关注"));
    clearScreen();
    EXPECT_EQ(names(rows(friends)), Texts{"石头"});
    EXPECT_EQ(count(friends), "当前关注数量 1");
    EXPECT_FALSE(GameInfo::getInstance()->getIsSetChangeOffSet()) << "the remembered offset is used once";

    // "关闭" only closes.
    popup = openPopup(rows(friends)[0]);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->members().buttons[3]);
    EXPECT_EQ(shownPopup(), nullptr);
    // Still the two commands from before: GetFriends and DeleteFriend.
    EXPECT_EQ(commands().size(), 2u) << "关闭 reports nothing";
}

TEST_F(FriendScreens, FollowingAFanAndTheTexts)
{
    ASSERT_TRUE(signIn());
    FriendPanel* friends = openFriends();
    ASSERT_TRUE(until("UIUpdataAllFriend", 1));
    friends->getListHead()->menuClick(1, true);
    ASSERT_TRUE(until("UIUpdataAllFriend", 2));
    std::vector<FriendsCell*> fans = rows(friends);
    ASSERT_EQ(fans.size(), 1u);
    // On a fan's row the left button is the follow button, so this tap goes through the row to the
    // panel and sends the fan's id.
    tapNode(fans[0]->leftButton());
    EXPECT_EQ(commands(3).back(), "AddFriend 7002");
    ASSERT_TRUE(until("UIUpdataAllFriend", 3));
    EXPECT_EQ(h.toast(), word("FollowSuccess"));
    // Follows the same fan a second time, calling the panel directly with the first record of list
    // 1, the fans.
    friends->callBackCellBtn(friends->listOf(1) ? static_cast<FriendArena*>(friends->listOf(1)->objectAtIndex(0))
                                                : nullptr);
    ASSERT_TRUE(until("UIUpdataAllFriend", 4));
    EXPECT_EQ(h.toast(), word("AlreadyFollowThePlayer"));
    friends->callBackCellBtn(record("424242", "无名", FRIEND_FAN));
    ASSERT_TRUE(until("UIUpdataAllFriend", 5));
    EXPECT_EQ(h.toast(), word("FollowFail"));
    friends->getListHead()->menuClick(0, true);
    // The follows now hold the original one and the fan followed above; the repeated and the
    // failed attempt added no rows.
    EXPECT_EQ(names(rows(friends)), (Texts{"江临风", "苏晚晴"}));
}

TEST_F(FriendScreens, RowAndPopupActionsByFriendKind)
{
    ASSERT_TRUE(signIn());
    openHost();
    // A panel of its own: the panel changes asked below would replace the
    // host's. It lies over the host's hidden panel, under its bars and popups.
    FriendPanel* friends = FriendPanel::create();
    friends->setPosition(marmot::MMPoint(320, 480));
    if (MMPanel* home = host->getCurPanel()) home->setVisible(false);
    host->addChild(friends, 1);
    EXPECT_EQ(commands(1), Texts{"GetFriends"});
    ASSERT_TRUE(until("UIUpdataAllFriend", 1));
    markCommands();
    // Row buttons: 0 left, 1 right; popup buttons 1 and 2 (0 is always the composer).
    const struct {
        int type;
        const char* rowLeft;
        const char* rowRight;
        const char* popupSecond;
        const char* popupThird;
    } cases[] = {
        {FRIEND_FOLLOWED, "ViewTeam 81", "mail", "ViewTeam 81", "ask"},
        {FRIEND_FAN, "AddFriend 81", "mail", "AddFriend 81", "panel 5"},
        {FRIEND_TREASURE_FOE, "", "", "AddFriend 81", "panel 3"},
        {FRIEND_DUEL_FOE, "", "panel 5", "AddFriend 81", "panel 5"},
        {FRIEND_OFFERED, "", "AddFriend 81", "AddFriend 81", ""},
    };
    // Runs one action and names its effect by what grew: commands, panel requests, responses or
    // boxes. The checks go in that order and a later one overwrites an earlier, so an action that
    // sends a command and also raises a box reads "ask".
    auto outcome = [&](const std::function<void()>& act) {
        const size_t sent = commands().size();
        const size_t panels = posts->panels.size();
        const size_t responses = posts->responses.size();
        const size_t boxes = h.boxCount();
        act();
        frames();
        std::string out;
        const Texts after = commands();
        if (after.size() > sent) out = after.back();
        if (posts->panels.size() > panels) out = "panel " + std::to_string(posts->panels.back());
        if (posts->responses.size() > responses) out = "mail";
        if (h.boxCount() > boxes) out = "ask";
        // Boxes and composers are cleared away before returning, so one action's leftovers do not
        // lie over the next.
        clearScreen();
        while (topTip<SendMailPanel>()) topTip<SendMailPanel>()->callBackClose();
        return out;
    };
    for (const auto& c : cases) {
        FriendArena* one = record("81", "某人", c.type);
        // The five calls below share this record and each runs frames, so it is held until the
        // release at the end of the loop.
        one->retain();
        EXPECT_EQ(outcome([&] { friends->callbackFromSubUI(0, one); }), c.rowLeft) << c.type;
        EXPECT_EQ(outcome([&] { friends->callbackFromSubUI(1, one); }), c.rowRight) << c.type;
        // The popup's first button opens the composer for every kind, hence the fixed word instead
        // of a table column.
        EXPECT_EQ(outcome([&] { friends->callbackFromChild(0, one); }), "mail") << c.type;
        EXPECT_EQ(outcome([&] { friends->callbackFromChild(1, one); }), c.popupSecond) << c.type;
        EXPECT_EQ(outcome([&] { friends->callbackFromChild(2, one); }), c.popupThird) << c.type;
        one->release();
    }

    // The composer for a friend: his name and level in the title.
    friends->callBackLeaveMessage(record("7001", "江临风", FRIEND_FOLLOWED, "36"));
    frames();
    auto* composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->getMailTitle(), "给江临风留言(36级)");
    screenshot("mail-composer-friend");
    // The spaces are deliberate: the command separates its fields with spaces, and those inside
    // the message are expected as bars, "明日|论剑|如何".
    composer->getContentInput()->setText("明日 论剑 如何");
    const size_t sent = commands().size();
    composer->callBackSendMail();
    EXPECT_EQ(commands(sent + 1).back(), "SendMail 江临风 给江临风留言(36级) 明日|论剑|如何");
    EXPECT_EQ(topTip<SendMailPanel>(), nullptr);

    // Wrong objects are logged and ignored.
    friends->callbackFromSubUI(2, marmot::MMInteger::create(1));
    friends->callbackFromChild(1, nullptr);
    friends->friendUpdateAllData(marmot::MMInteger::create(1));
    friends->removeFromParentAndCleanup(true);
}

TEST_F(FriendScreens, RowCaptionsForEveryKind)
{
    ASSERT_TRUE(signIn());
    // The row is loaded from its layout and stands outside any panel, so no parent keeps it alive;
    // the retain below does that until the release.
    auto* row = dynamic_cast<FriendsCell*>(
        UIHelper::getCCBLayer("mmb/", "FriendsCell", FriendsCellLoader::loader(), nullptr));
    ASSERT_NE(row, nullptr);
    row->retain();
    const struct {
        int type;
        const char* shown;
    } cases[] = {{FRIEND_FOLLOWED, "[阵容/留言"}, {FRIEND_FAN, "[关注/留言"}, {FRIEND_TREASURE_FOE, "夺宝仇敌/反击"},
                 {FRIEND_DUEL_FOE, "决斗仇敌/决斗"}, {FRIEND_OFFERED, "-/关注"}, {9, "-/关注"}};
    // One row is refilled for all kinds, so setData() must also undo the previous fill: the
    // treasure foe comes right after the fan and has to lose the left button. The unlisted kind 9
    // reads like an offered friend.
    for (const auto& c : cases) {
        row->setData(record("1", "甲", c.type, "0"));
        EXPECT_EQ(captions(row), c.shown) << c.type;
    }
    EXPECT_EQ(std::string(row->levelLabel()->getString()), "Lv.1") << "a level below 1 shows as 1";
    row->release();

    // The popup's captions by kind.
    auto* popup = dynamic_cast<FriendSubInfo*>(UIHelper::getCCBLayer(
        "mmb/", "FriendSubInfo", FriendSubInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    ASSERT_NE(popup, nullptr);
    popup->retain();
    // Kind 7 stands for an unlisted value, which gets the same captions as the two foes. The
    // followed kind is covered by the unfollow test.
    const struct {
        int type;
        Texts captions;
    } kinds[] = {{FRIEND_FAN, {"留言", "关注", "决斗", "关闭"}},
                 {FRIEND_TREASURE_FOE, {"留言", "关注", "反击", "关闭"}},
                 {FRIEND_DUEL_FOE, {"留言", "关注", "反击", "关闭"}},
                 {7, {"留言", "关注", "反击", "关闭"}}};
    for (const auto& k : kinds) {
        popup->setData(record("1", "乙", k.type));
        Texts shown;
        for (marmot::MMLabelTTF* caption : popup->members().captions) shown.push_back(caption->getString());
        EXPECT_EQ(shown, k.captions) << k.type;
    }
    // An object that is not a friend record; the popup must keep the one from the last loop pass.
    popup->setData(marmot::MMInteger::create(3));
    EXPECT_EQ(popup->getRecord()->m_name, "乙") << "another class leaves the popup as it was";
    popup->release();
}

TEST_F(FriendScreens, SearchRowShowsPictureCaptions)
{
    ASSERT_TRUE(signIn());
    // The caption pictures come from this sheet, which has to be in the cache before setData() or
    // frame() looks them up by name.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
        "image/ui/friendAndMail/friendAndMail.plist");
    FriendSearchCell* row = FriendSearchCell::create();
    ASSERT_NE(row, nullptr);
    marmot::MMSprite* left = marmot::MMSprite::create();
    marmot::MMSprite* right = marmot::MMSprite::create();
    marmot::MMLabelTTF* level = marmot::MMLabelTTF::create(" ", "Helvetica", 20);
    // The row is made with create() and not from a layout, so the test hands it the nodes it
    // fills, under the member names a layout would use.
    row->onAssignCCBMemberVariable(row, "m_sLeftBtnFont", left);
    row->onAssignCCBMemberVariable(row, "m_sRightBtnFont", right);
    row->onAssignCCBMemberVariable(row, "m_pLevel", level);
    row->onAssignCCBMemberVariable(row, "m_pBtnLeft", marmot::MMMenuItemImage::create());
    auto frame = [](const char* name) {
        return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    };
    // A null left name means the left picture must be hidden, as for an offered friend.
    const struct {
        int type;
        const char* left;
        const char* right;
    } cases[] = {{FRIEND_FOLLOWED, "ft_haoyou_05.png", "ft_haoyou_08.png"},
                 {FRIEND_FAN, "ft_haoyou_06.png", "ft_haoyou_08.png"},
                 {FRIEND_TREASURE_FOE, "ft_haoyou_07.png", "ft_haoyou_11.png"},
                 {FRIEND_DUEL_FOE, "ft_haoyou_13.png", "ft_haoyou_12.png"},
                 {FRIEND_OFFERED, nullptr, "ft_haoyou_06.png"}};
    for (const auto& c : cases) {
        row->setData(record("1", "丙", c.type, "27"));
        EXPECT_EQ(left->isVisible(), c.left != nullptr) << c.type;
        if (c.left) {
            EXPECT_TRUE(left->isFrameDisplayed(frame(c.left))) << c.type;
        }
        EXPECT_TRUE(right->isFrameDisplayed(frame(c.right))) << c.type;
        // Relies on the followed and fan kinds having the lowest values. The foes show a left
        // picture but no left button.
        EXPECT_EQ(row->leftButton()->isVisible(), c.type <= FRIEND_FAN) << c.type;
    }
    // Five fills have run by now; if each added its number without removing the last, the label
    // would have five children.
    EXPECT_EQ(level->getChildrenCount(), 1u) << "one picture number, replaced on each fill";
}

}  // namespace
