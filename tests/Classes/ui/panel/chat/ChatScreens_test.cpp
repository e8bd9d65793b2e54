// The chat panel, its line cell and its player popup on the headless screen,
// signed in against the stand-in server: pushed lines in both tabs and the
// three bubbles, the speak gate, the dialog's text on the wire, the popup's
// commands and the mail composer it leads to.

#include "tests/Classes/ui/panel/chat/SocialScreenTest.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/ui/panel/chat/ChatCell.h"
#include "Classes/ui/panel/chat/ChatPanel.h"
#include "Classes/ui/panel/chat/ChatSubInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/common/KeTextFieldTTF.h"
#include "Classes/ui/panel/mail/SendMailPanel.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"

using namespace socialtest;

namespace {

// Fixture for the chat tests below. Its helpers open the panel, push lines and wait for them, and
// read back which bubble a row shows. Cells built straight from the layout are held in a list of
// their own, because no table owns them, and given back when the test ends.
class ChatScreens : public SocialScreenTest {
protected:
    // The chat panel is reached the way a player gets there, through the host and panel type 10.
    // The result can be null, so callers assert on it before they touch the panel.
    ChatPanel* openChat()
    {
        openHost();
        switchTo(10);
        return panel<ChatPanel>();
    }
    // Pushes lines and waits until each was posted.
    void push(const std::vector<P::Speak>& lines)
    {
        // Counted before the first push, so the wait covers this batch and is not met by lines
        // from an earlier one. With 21 posts already seen and one new line, it waits for the 22nd.
        const int before = h.count("uiSpeak");
        for (const P::Speak& speak : lines) h.server.push(kSpeak, speak);
        EXPECT_TRUE(until("uiSpeak", before + static_cast<int>(lines.size())));
    }
    // Names the bubble by the first visible group, in the order system, mine, other. When no group
    // is visible it gives "?", which matches none of the expected styles and so fails the
    // comparison.
    static std::string style(ChatCell* row)
    {
        if (row->systemGroup()->isVisible()) return "system";
        if (row->myselfGroup()->isVisible()) return "mine";
        if (row->othersGroup()->isVisible()) return "other";
        return "?";
    }
    static Texts contents(marmot::MMArray* list)
    {
        Texts out;
        marmot::MMObject* object = nullptr;
        // The cast is unchecked, so the list passed in must hold Speaks objects only.
        MMARRAY_FOREACH(list, object) out.push_back(static_cast<Speaks*>(object)->content);
        return out;
    }
    // Builds a single cell without a panel or table around it. The cast gives null if the layout's
    // root is not a ChatCell; such a result is neither retained nor stored, and the caller has to
    // check for it.
    ChatCell* cellFromLayout()
    {
        auto* cell = dynamic_cast<ChatCell*>(UIHelper::getCCBLayer("mmb/", "ChatCell", ChatCellLoader::loader(), nullptr));
        if (cell) {
            cell->retain();
            cells.push_back(cell);
        }
        return cell;
    }
    // Pays back the one retain that cellFromLayout made for each stored cell.
    ~ChatScreens() override
    {
        for (ChatCell* cell : cells) cell->release();
    }
    std::vector<ChatCell*> cells;
};

TEST_F(ChatScreens, PushedLinesFillBothTabsInThreeBubbles)
{
    ASSERT_TRUE(signIn(40));
    ChatPanel* chat = openChat();
    ASSERT_NE(chat, nullptr) << "panel type 10 is the chat panel";
    EXPECT_EQ(chat->getCurrentCheckBox(), 0);
    EXPECT_EQ(chat->getTableLayer()->getRowsBuilt(), 0) << "no line yet: the list is empty";

    // 22 lines: the oldest two fall out of the kept 20.
    std::vector<P::Speak> lines;
    for (int i = 1; i <= 22; ++i) {
        if (i % 7 == 0) lines.push_back(line(0, "公告", "第" + std::to_string(i) + "条系统消息", 4));
        else if (i % 5 == 0) lines.push_back(line(kMe, kMyName, "我说第" + std::to_string(i) + "句", 1, 2));
        else lines.push_back(line(7001, "江临风", "江湖第" + std::to_string(i) + "句", i % 3 == 0 ? 2 : 1));
    }
    // Drops the 22nd line, so 21 are pushed here and the hand-made one below becomes the 22nd. Of
    // those 22 the first two fall out, which is why the oldest kept line is number 3.
    lines.pop_back();
    push(lines);
    // The last one on the wire with channel 9 and no speaker type.
    P::Speak odd = line(7002, "苏晚晴", "频道之外");
    odd.clear_speakertypeid();
    odd.clear_channel();
    // The partial form serialises without checking for required fields, which matters because two
    // were just cleared. The channel is then appended as raw bytes and is the only channel value
    // in the message.
    h.server.push(kSpeak, odd.SerializePartialAsString() + std::string("\x28\x09", 2));
    // 22 is the total since the start: the 21 lines of the batch and this one.
    ASSERT_TRUE(until("uiSpeak", 22));
    marmot::MMArray* kept = me()->getSpeakMsgList();
    ASSERT_EQ(kept->count(), 20u);
    EXPECT_EQ(static_cast<Speaks*>(kept->objectAtIndex(0))->content, "江湖第3句");
    EXPECT_EQ(static_cast<Speaks*>(kept->lastObject())->speakerTypeId, "10934");
    EXPECT_EQ(static_cast<Speaks*>(kept->lastObject())->channel, 1) << "a channel outside 1 to 4 reads 1";

    // Tab 0: every kept line, scrolled to the newest; each bubble by its line.
    std::vector<ChatCell*> shown = rowsOf<ChatCell>(chat->getTableLayer());
    // Without this check the loop below would pass on an empty table, and back() on an empty
    // vector is undefined.
    ASSERT_FALSE(shown.empty());
    for (ChatCell* row : shown) {
        Speaks* speak = row->getRecord();
        ASSERT_NE(speak, nullptr);
        // Channel 4 is asked before isMe, since a system line keeps the system bubble whoever
        // spoke it.
        const std::string want = speak->channel == 4 ? "system" : speak->isMe ? "mine" : "other";
        EXPECT_EQ(style(row), want) << speak->content;
    }
    // Compares pointers: the last row must show the very object at the end of the kept list, not
    // just equal text.
    EXPECT_EQ(shown.back()->getRecord(), kept->lastObject()) << "the newest line is in view";
    // The speak button stands between the list's lower edge and the bottom
    // menu's body (96 points up), so neither the newest line nor the bar hides it.
    auto onScreen = [](marmot::MMNode* node, const marmot::MMSize& size) {
        return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                  node->nodeToWorldTransform());
    };
    marmot::extension::MMTableView* view = chat->getTableLayer()->getTableView();
    ASSERT_NE(view, nullptr);
    const marmot::MMRect list = onScreen(view, view->getViewSize());
    const marmot::MMRect speak = onScreen(chat->getSpeakButton(), chat->getSpeakButton()->getContentSize());
    EXPECT_GE(list.getMinY(), speak.getMaxY()) << "the list ends above the speak button";
    EXPECT_GE(speak.getMinY(), 96) << "the speak button clears the bottom menu's body";
    screenshot("chat-all");

    // Tab 1: channel 1 only, in list order.
    chat->getListHead()->menuClick(1, true);
    frames();
    EXPECT_EQ(chat->getCurrentCheckBox(), 1);
    // The expected list is worked out from the player's kept lines, not from the panel, so both
    // the filter and the order are checked.
    Texts world;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(kept, object)
    {
        auto* speak = static_cast<Speaks*>(object);
        if (speak->channel == 1) world.push_back(speak->content);
    }
    EXPECT_EQ(contents(chat->getWorldList()), world);
    // The line sent with channel 9 was read as channel 1, so it belongs to this tab and, as the
    // newest, ends it.
    EXPECT_EQ(world.back(), "频道之外");
    for (ChatCell* row : rowsOf<ChatCell>(chat->getTableLayer())) EXPECT_NE(style(row), "system");
    screenshot("chat-world");

    // A new line rebuilds the shown tab; switching panels and back opens on "全部".
    push({line(7003, "石头", "新来的")});
    EXPECT_EQ(contents(chat->getWorldList()).back(), "新来的");
    switchTo(9);
    switchTo(10);
    EXPECT_EQ(panel<ChatPanel>()->getCurrentCheckBox(), 0);
}

TEST_F(ChatScreens, SpeakingNeedsLevelThirtyFiveOrVipThirteen)
{
    // Level 34 and VIP 12 are each one short of their limit, so neither opens the dialog.
    ASSERT_TRUE(signIn(34, 12));
    ChatPanel* chat = openChat();
    ASSERT_NE(chat, nullptr);
    tapNode(chat->getSpeakButton());
    EXPECT_FALSE(ChatOC::getInstance()->isShowing());
    ASSERT_TRUE(h.hasBox("等级达到35级或VIP等级达到13级，才能发言"));
    chat->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(h.count("UIChangeToRecharge"), 1) << "the host leaves for the top-up screen";
    clearScreen();
    switchTo(10);
    // The host has left the chat in between, so the panel is fetched again and the earlier pointer
    // is not used any more.
    chat = panel<ChatPanel>();
    ASSERT_NE(chat, nullptr);

    // Each pair meets just one of the two limits, which shows that either is enough. The values
    // are set on the player after the panel is open, so the gate has to read them at the tap.
    for (auto [level, vip] : {std::pair<const char*, const char*>{"35", "0"}, {"1", "13"}}) {
        me()->level = level;
        me()->vip = vip;
        tapNode(chat->getSpeakButton());
        EXPECT_TRUE(ChatOC::getInstance()->isShowing()) << "level " << level << ", VIP " << vip;
        EXPECT_EQ(h.boxCount(), 0u);
        // Button 0 cancels and button 1 confirms. The dialog is closed here so that the next round
        // has to open it again.
        pressDialog(0);
    }
    EXPECT_EQ(commands(), Texts{}) << "cancel sends nothing";

    // A paste over 76 UTF-16 units is refused whole; "a b" goes out as "a|b".
    tapNode(chat->getSpeakButton());
    // 77 letters are one over the limit, and the field stays empty instead of keeping the first
    // 76. The same dialog then still takes the short text.
    type(std::string(77, 'x'));
    EXPECT_EQ(ChatOC::getInstance()->text(), "");
    type("a b");
    pressDialog(1);
    EXPECT_EQ(commands(1), Texts{"Speak a|b"});
    ASSERT_TRUE(until("uiSpeak", 1));
    std::vector<ChatCell*> rows = rowsOf<ChatCell>(chat->getTableLayer());
    ASSERT_EQ(rows.size(), 1u) << "the line is listed when the server sends it back";
    EXPECT_EQ(style(rows[0]), "mine");
    // The player's own VIP was set to 13 above, yet the bubble says VIP0: the level shown belongs
    // to the line the server sent back, not to the player object.
    EXPECT_EQ(std::string(rows[0]->myselfName()->getString()), "侠客(VIP0)");
    // The bar that stood for the space on the wire is a space again in the bubble.
    EXPECT_EQ(std::string(rows[0]->myselfContent()->getString()), "a b");

    // Spaces only are text; an empty confirmation sends nothing. (Each line
    // is typed: its press comes later than a double click of the last.)
    h.kit.frame(UILoading::kPressSeconds);
    tapNode(chat->getSpeakButton());
    type("   ");
    pressDialog(1);
    ASSERT_TRUE(until("uiSpeak", 2)) << "the line comes back, and with it the loading indicator goes";
    h.kit.frame(UILoading::kPressSeconds);
    tapNode(chat->getSpeakButton());
    pressDialog(1);
    // Three spaces went out as three bars. The list still ends after two commands, so the empty
    // confirmation added none.
    EXPECT_EQ(commands(2), (Texts{"Speak a|b", "Speak |||"}));
}

TEST_F(ChatScreens, TheLinePopupSendsItsCommandsAndOpensTheComposer)
{
    ASSERT_TRUE(signIn(40));
    ChatPanel* chat = openChat();
    ASSERT_NE(chat, nullptr);
    push({line(7001, "江临风", "有人组队吗")});
    std::vector<ChatCell*> rows = rowsOf<ChatCell>(chat->getTableLayer());
    ASSERT_EQ(rows.size(), 1u);

    // A tap on a popup button closes the popup, so each step opens a new one and works with the
    // pointer returned here.
    auto openPopup = [&]() {
        tapNode(rows[0]->othersButton());
        return topTip<ChatSubInfo>();
    };
    ChatSubInfo* popup = openPopup();
    ASSERT_NE(popup, nullptr) << "tapping the speaker opens the popup on the popup stack";
    // These members belong to the first popup. Once its button has closed it, the later steps ask
    // the new popup for its own.
    const PlayerActionMembers& members = popup->members();
    EXPECT_EQ(members.buttons[3], nullptr) << "three buttons";
    EXPECT_EQ(std::string(members.m_pInfo->getTitleLabel()->getString()), "江临风");
    Texts captions;
    for (int i = 0; i < 3; ++i) captions.push_back(members.captions[i]->getString());
    EXPECT_EQ(captions, (Texts{"留言", "阵容", "关注"})) << "the chat handler never marks a friend";
    screenshot("chat-popup");

    tapNode(members.buttons[1]);
    EXPECT_EQ(topTip<ChatSubInfo>(), nullptr) << "a button closes the popup";
    EXPECT_EQ(commands(1), Texts{"ViewTeam 7001"});
    settle();
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    tapNode(popup->members().buttons[2]);
    EXPECT_EQ(commands(2), (Texts{"ViewTeam 7001", "AddFriend 7001"}));
    settle();
    clearScreen();

    // "留言": the host opens the composer addressed to the speaker.
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    tapNode(popup->members().buttons[0]);
    // One response after three different buttons: the other two went out as commands, and only
    // this one was handed on to open the composer.
    ASSERT_EQ(posts->responses.size(), 1u);
    auto* composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr);
    // Despite the getter's name, the composer is addressed by the speaker's name, and the mail
    // command below carries that name too.
    EXPECT_EQ(composer->getSendToID(), "江临风");
    EXPECT_EQ(composer->getMailTitle(), "给江临风留言");
    composer->getContentInput()->setText("下次 一起");
    composer->callBackSendMail();
    // As in chat, the space inside the text becomes a bar, while plain spaces part the receiver,
    // title and text.
    EXPECT_EQ(commands(3).back(), "SendMail 江临风 给江临风留言 下次|一起");
}

// A line that came without its speaker's id is listed (his id reads 0); the
// popup's three buttons refuse with words and send nothing for him.
TEST_F(ChatScreens, ALineWithoutItsSpeakersIdIsShownAndItsPopupRefusesWithWords)
{
    ASSERT_TRUE(signIn(40));
    ChatPanel* chat = openChat();
    ASSERT_NE(chat, nullptr);
    P::Speak nobody = line(7001, "江临风", "有人组队吗");
    nobody.clear_speakerid();
    push({nobody});
    std::vector<ChatCell*> rows = rowsOf<ChatCell>(chat->getTableLayer());
    ASSERT_EQ(rows.size(), 1u) << "the line is kept";
    EXPECT_EQ(style(rows[0]), "other");
    markCommands();
    for (int button = 0; button < 3; ++button) {
        // Adds the button's number to a failure message, since all three rounds run the same
        // checks.
        SCOPED_TRACE(button);
        tapNode(rows[0]->othersButton());
        ChatSubInfo* popup = topTip<ChatSubInfo>();
        ASSERT_NE(popup, nullptr);
        tapNode(popup->members().buttons[button]);
        EXPECT_EQ(topTip<ChatSubInfo>(), nullptr);
        EXPECT_EQ(h.toast(), "无法识别该玩家，不能进行此操作");
        settle();
        clearScreen();
    }
    EXPECT_TRUE(posts->responses.empty()) << "no composer for nobody";
    EXPECT_EQ(commands(), Texts{});
}

TEST_F(ChatScreens, CellBubblesNamesAndPortraits)
{
    ASSERT_TRUE(signIn(40));
    ChatCell* cell = cellFromLayout();
    ASSERT_NE(cell, nullptr);
    // Created with new, so the test holds one reference until its release below. The cell takes
    // its own in setData.
    auto* mine = new Speaks();
    mine->speakerName = kMyName;
    mine->isMe = true;
    mine->channel = 4;
    mine->content = "维护公告";
    cell->setData(mine);
    EXPECT_TRUE(cell->systemGroup()->isVisible()) << "a system line from the player is still a system line";
    EXPECT_FALSE(cell->myselfGroup()->isVisible());
    EXPECT_EQ(std::string(cell->systemName()->getString()), "[系统]侠客：");

    auto* other = new Speaks();
    other->speakerName = "石头";
    other->speakerVipLevel = "0";
    other->speakerTypeId = "99999";
    other->content = "你好";
    cell->setData(other);
    EXPECT_TRUE(cell->othersGroup()->isVisible());
    EXPECT_FALSE(cell->systemGroup()->isVisible());
    EXPECT_EQ(std::string(cell->othersName()->getString()), "石头(VIP0)");
    EXPECT_TRUE(cell->othersIcon()->isFrameDisplayed(
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("friend001_b.png")))
        << "an unknown type shows the portrait of 10001";
    // The count went from 1 to 2 when the cell took the line and back to 1 when the next one
    // replaced it. The line now shown stands at 2: the test's reference and the cell's.
    EXPECT_EQ(mine->retainCount(), 1u) << "the cell let go of the line it no longer shows";
    EXPECT_EQ(other->retainCount(), 2u);
    mine->release();
    other->release();

    // A line whose speaker's name did not come, or is no name a player could
    // have, keeps its words under a stand-in name.
    for (const std::string& name : {std::string(), std::string(300, 'x')}) {
        auto* nameless = new Speaks();
        nameless->speakerName = name;
        nameless->speakerVipLevel = "2";
        nameless->content = "有人吗";
        cell->setData(nameless);
        EXPECT_TRUE(cell->othersGroup()->isVisible());
        // Only the name is replaced; the line's VIP level still shows.
        EXPECT_EQ(std::string(cell->othersName()->getString()), "无名侠客(VIP2)");
        nameless->release();
    }

    // Rubbish: nothing shown changes, a tap does nothing.
    cell->setData(marmot::MMString::create("x"));
    // An object of the wrong type leaves the cell without a record, so the tap that follows has
    // nothing to act on and must cope with that.
    EXPECT_EQ(cell->getRecord(), nullptr);
    cell->callBackBtn(nullptr);
}

// The cut is measured in bytes but falls between characters: one that starts at byte 144 or
// earlier stays whole, and what starts later is dropped. The result can therefore run a few bytes
// past the cut.
TEST_F(ChatScreens, TextIsCutAtCharacterBoundaries)
{
    const std::string han = "中";
    auto repeat = [](const std::string& unit, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += unit;
        return out;
    };
    // Sixty three-byte characters are cut to 49, because the 49th starts at byte 144 and ends at
    // 147. Forty four-byte ones are cut to 37, as 36 of them fill exactly 144 bytes. After 142
    // letters a four-byte character takes bytes 142 to 145, so the "b" at 146 is lost.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {repeat(han, 60), repeat(han, 49)},
        {std::string(140, 'a'), std::string(140, 'a')},
        {std::string(146, 'a'), std::string(145, 'a')},
        // The unit that starts at byte 144 is kept whole.
        {std::string(144, 'a') + han + "b", std::string(144, 'a') + han},
        // Four-byte characters are never split.
        {std::string(142, 'a') + "😀" + "b", std::string(142, 'a') + "😀"},
        {repeat("😀", 40), repeat("😀", 37)},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChatCell::cutDownContent(c.text, ChatCell::kContentLimit), c.shown);
}

TEST_F(ChatScreens, HandlersShrugOffWrongObjects)
{
    ASSERT_TRUE(signIn(40));
    ChatPanel* chat = openChat();
    ASSERT_NE(chat, nullptr);
    // A real object of the wrong type, so a handler that only checks for null would still go
    // wrong. The null case is tried separately below.
    marmot::MMInteger* rubbish = marmot::MMInteger::create(5);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiSpeak", rubbish);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("Data_FromUIAlertView", rubbish);
    chat->callbackFromSubUI(1, rubbish);
    chat->callbackFromSubUI(2, nullptr);
    chat->callbackFromSubUI(7, rubbish);
    // There is no tab 5, so the choice is ignored and the panel stays on tab 0.
    chat->setCurrentCheckBox(5);
    EXPECT_EQ(chat->getCurrentCheckBox(), 0);
    // The popup opens even for a wrong object, but holds no record. It has to be closable in that
    // state without sending a command.
    chat->callbackFromChild(0, rubbish);
    ChatSubInfo* popup = topTip<ChatSubInfo>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getRecord(), nullptr) << "a popup for no line stays unfilled";
    popup->onClose();
    EXPECT_EQ(commands(), Texts{});
}

}  // namespace

namespace {

// Start-up fills the login screens' dialog hook with this dialog: hero names
// and chat lines are typed into one and the same dialog.
TEST_F(ChatScreens, TheLoginHookOpensTheSameDialog)
{
    // This test neither signs in nor opens the chat panel, so the dialog must come up through the
    // hook alone. The hook has to be filled before it can be called.
    ASSERT_TRUE(LoginHooks::showAlertView);
    LoginHooks::showAlertView("角色名输入框", "请输入角色名", "取消", "确定", "剑客", 255);
    frames();
    ASSERT_TRUE(ChatOC::getInstance()->isShowing());
    // The name handed to the hook is already in the field, and typing adds to its end instead of
    // replacing it.
    EXPECT_EQ(ChatOC::getInstance()->text(), "剑客");
    type("一");
    EXPECT_EQ(ChatOC::getInstance()->text(), "剑客一");
    pressDialog(0);
    EXPECT_FALSE(ChatOC::getInstance()->isShowing());
}

}  // namespace
