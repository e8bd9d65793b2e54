// The mailbox, its rows and the mail composer on the headless screen, signed
// in against the stand-in server: the pushed mailbox newest first in four
// tabs, "ReadMail" on every entry, a row's action by mail type, the
// attachment's notice dot and the composer's exact commands.

#include "tests/Classes/ui/panel/chat/SocialScreenTest.h"

#include <cstdlib>
#include <ctime>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/common/KeTextFieldTTF.h"
#include "Classes/ui/panel/mail/MailCell.h"
#include "Classes/ui/panel/mail/MailPanel.h"
#include "Classes/ui/panel/mail/SendMailPanel.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/ReplySchema.h"

using namespace socialtest;

namespace {

class MailScreens : public SocialScreenTest {
protected:
    MailScreens()
    {
        // One mail of each type; 8004 and 8009 were sent at the same time.
        social->mailbox = {
            mail(8000, 0, 1700000500, "问候"),
            mail(8001, 1, 1700000400, "被挑战"),
            mail(8002, 2, 1700000300, "被击败"),
            mail(8003, 3, 1700000700, "新粉丝", 7003, "石头"),
            mail(8004, 4, 1700000200, "被关注"),
            mail(8005, 5, 1700000100, "通知"),
            mail(8006, 6, 1700000900, "登录奖励", 0, "系统", true),
            mail(8007, 7, 1700000050, "七号"),
            mail(8008, 8, 1700000040, "八号"),
            mail(8009, 9, 1700000200, "九号"),
        };
    }
    MailPanel* openMail()
    {
        openHost();
        switchTo(8);
        return panel<MailPanel>();
    }
    static Texts ids(marmot::MMArray* list)
    {
        Texts out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(list, object) out.push_back(static_cast<MailInfo*>(object)->mailId);
        return out;
    }
    std::vector<MailCell*> rows(MailPanel* box) { return rowsOf<MailCell>(box->getMailTable()); }
    MailCell* rowOf(MailPanel* box, const std::string& id)
    {
        const Texts shown = ids(box->getOneMails(box->getCurrentCheckBox()));
        const auto at = std::find(shown.begin(), shown.end(), id);
        if (at == shown.end()) return nullptr;
        box->getMailTable()->setContainOffSetByIndex(static_cast<int>(at - shown.begin()));
        frames();
        for (MailCell* row : rows(box))
            if (row->getMail() && row->getMail()->mailId == id) return row;
        return nullptr;
    }
    static std::string button(MailCell* row)
    {
        if (!row->button()->isVisible()) return "-";
        return row->buttonCaption()->isVisible() ? row->buttonCaption()->getString() : "?";
    }
    bool noticeShown(MailPanel* box, int tab)
    {
        marmot::MMNode* bar = box->getListHead()->getCheckNode();
        // The bar's notice dots: the group tagged 2, one dot per tab by its number.
        marmot::MMNode* dots = bar ? bar->getChildByTag(2) : nullptr;
        marmot::MMNode* dot = dots ? dots->getChildByTag(tab) : nullptr;
        return dot && dot->isVisible();
    }
};

TEST_F(MailScreens, TheMailboxNewestFirstInFourTabs)
{
    ASSERT_TRUE(signIn());
    MailPanel* box = openMail();
    ASSERT_NE(box, nullptr) << "panel type 8 is the mailbox";
    EXPECT_EQ(commands(1), Texts{"ReadMail"});
    ASSERT_TRUE(until("MailUpdateUI", 1));
    EXPECT_EQ(ids(box->getOneMails(0)),
              (Texts{"8006", "8003", "8000", "8001", "8002", "8004", "8009", "8005", "8007", "8008"}))
        << "newest first; equal times keep the server's order";
    EXPECT_EQ(ids(box->getOneMails(1)), (Texts{"8001", "8002"}));
    EXPECT_EQ(ids(box->getOneMails(2)), (Texts{"8003", "8000", "8004", "8005"}));
    EXPECT_EQ(ids(box->getOneMails(3)), (Texts{"8006"}));
    EXPECT_EQ(box->getOneMails(4), nullptr);

    const struct {
        const char* id;
        const char* shown;
    } cases[] = {{"8000", "回复"}, {"8001", "决斗"}, {"8002", "决斗"}, {"8003", "关注"}, {"8004", "-"},
                 {"8005", "-"},    {"8006", "领取"}, {"8007", "-"},    {"8008", "-"},    {"8009", "回复"}};
    for (const auto& c : cases) {
        MailCell* row = rowOf(box, c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(button(row), c.shown) << c.id;
    }
    MailCell* first = rowOf(box, "8006");
    EXPECT_EQ(std::string(first->subjectLabel()->getString()), "登录奖励");
    EXPECT_EQ(std::string(first->contentLabel()->getString()), "登录奖励的内容");
    EXPECT_EQ(std::string(first->timeLabel()->getString()), MailCell::timeText("1700000900"));
    EXPECT_FLOAT_EQ(first->timeBackground()->getPreferredSize().width,
                    first->timeLabel()->getContentSize().width + 10);
    EXPECT_TRUE(noticeShown(box, 3)) << "a mail with an attachment marks \"系统\"";
    box->getMailTable()->setInitContenOffSetMax(false);
    screenshot("mail-all");

    // Tabs; the one already shown changes nothing; every entry reads again.
    box->getListHead()->menuClick(1, true);
    frames();
    EXPECT_EQ(rows(box).size(), 2u);
    const int built = box->getMailTable()->getRowsBuilt();
    box->getListHead()->menuClick(1, true);
    EXPECT_EQ(box->getMailTable()->getRowsBuilt(), built);
    switchTo(9);
    markCommands();
    switchTo(8);
    EXPECT_EQ(commands(1), Texts{"ReadMail"});
}

TEST_F(MailScreens, RowActionsByType)
{
    ASSERT_TRUE(signIn());
    MailPanel* box = openMail();
    ASSERT_TRUE(until("MailUpdateUI", 1));
    markCommands();

    // Type 0: a reply in the composer.
    tapNode(rowOf(box, "8000")->button());
    auto* composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->getSendToID(), "江临风");
    EXPECT_EQ(composer->getMailTitle(), "回复问候");
    screenshot("mail-composer-reply");
    composer->getContentInput()->setText("好 的");
    composer->callBackSendMail();
    EXPECT_EQ(commands(1), Texts{"SendMail 江临风 回复问候 好|的"});
    EXPECT_EQ(topTip<SendMailPanel>(), nullptr) << "the composer closes before the reply";
    ASSERT_TRUE(untilBox(word("MailSendSuccess")));
    clearScreen();

    // Type 3: follow the sender; the reply turns the button into "留言".
    tapNode(rowOf(box, "8003")->button());
    EXPECT_EQ(commands(2).back(), "AddFriend 7003");
    ASSERT_TRUE(until("UIUpdataAllFriend", 1));
    frames();
    EXPECT_EQ(button(rowOf(box, "8003")), "留言");
    h.kit.frame(UILoading::kPressSeconds);  // a press of its own, later than a double click
    tapNode(rowOf(box, "8003")->button());
    composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->getMailTitle(), "回复新粉丝");
    composer->callBackClose();

    // Type 6: take the attachment; the button and the notice dot go.
    const int updates = h.count("MailUpdateUI");
    h.kit.frame(UILoading::kPressSeconds);  // a press of its own, later than a double click
    tapNode(rowOf(box, "8006")->button());
    EXPECT_EQ(commands(3).back(), "GetAttach 8006");
    ASSERT_TRUE(until("MailUpdateUI", updates + 1));
    frames();
    EXPECT_EQ(button(rowOf(box, "8006")), "-");
    EXPECT_FALSE(noticeShown(box, 3));
    clearScreen();
    h.kit.frame(UILoading::kPressSeconds);  // not a double click's second click
    tapNode(rowOf(box, "8006")->button());
    EXPECT_EQ(commands().size(), 3u) << "a hidden button does nothing";

    // Types 4, 5, 7, 8 through the panel: 4 answers, the others do nothing.
    for (const char* id : {"8005", "8007", "8008"}) box->callbackFromSubUI(0, me()->getMailByID(id));
    EXPECT_EQ(posts->responses.size(), 2u);
    box->callbackFromSubUI(0, me()->getMailByID("8004"));
    EXPECT_EQ(posts->responses.size(), 3u);
    frames();
    ASSERT_NE(topTip<SendMailPanel>(), nullptr);
    topTip<SendMailPanel>()->callBackClose();
    box->callbackFromSubUI(0, marmot::MMInteger::create(1));
    EXPECT_EQ(commands().size(), 3u);

    // Types 1 and 2: the host goes to the arena (the mailbox closes).
    const size_t switches = posts->panels.size();
    tapNode(rowOf(box, "8001")->button());
    ASSERT_EQ(posts->panels.size(), switches + 1);
    EXPECT_EQ(posts->panels.back(), 5);
}

// As a player at a desktop writes a mail: the row's button opens the
// composer with its field typing, the text comes from the keyboard, and a
// click on "发送" or "×" reaches its button while the field still types; a
// click on the field keeps the typing.
TEST_F(MailScreens, TheComposersButtonsTakeAClickWhileItsFieldTypes)
{
    ASSERT_TRUE(signIn());
    MailPanel* box = openMail();
    ASSERT_TRUE(until("MailUpdateUI", 1));
    markCommands();
    marmot::test::HeadlessHarness& window = h.kit.harness();

    tapNode(rowOf(box, "8000")->button());
    auto* composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr);
    ASSERT_TRUE(window.view()->isKeyboardShown()) << "the field takes the keyboard as the composer opens";
    window.textInput("你好");
    tapNode(composer->getContentInput()->getTextField());
    window.textInput(" 再见");
    EXPECT_EQ(composer->getContentInput()->getText(), "你好 再见");
    tapNode(composer->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    EXPECT_EQ(topTip<SendMailPanel>(), nullptr) << "发送 closes the composer";
    EXPECT_EQ(commands(1), Texts{"SendMail 江临风 回复问候 你好|再见"});
    EXPECT_FALSE(window.view()->isKeyboardShown());
    ASSERT_TRUE(untilBox(word("MailSendSuccess")));
    clearScreen();

    tapNode(rowOf(box, "8000")->button());
    composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr);
    window.textInput("草稿");
    tapNode(composer->getInfo()->getBtnByType(CommonInfo_BtnClose));
    EXPECT_EQ(topTip<SendMailPanel>(), nullptr) << "× closes the composer";
    EXPECT_FALSE(window.view()->isKeyboardShown());
    EXPECT_EQ(commands().size(), 1u);
}

TEST_F(MailScreens, ComposerCommandsForEveryAddressee)
{
    ASSERT_TRUE(signIn());
    openHost();
    auto compose = [&](marmot::MMObject* addressee, const std::string& text) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("MailResponse", addressee);
        frames();
        auto* composer = topTip<SendMailPanel>();
        if (composer == nullptr) return std::string("no composer");
        composer->getContentInput()->setText(text.c_str());
        const size_t before = commands().size();
        composer->callBackSendMail();
        const Texts after = commands();
        const std::string sent = after.size() > before ? after.back() : "nothing";
        if (topTip<SendMailPanel>()) topTip<SendMailPanel>()->callBackClose();
        return sent;
    };
    auto* arena = new Arena();
    arena->m_name = "对手";
    arena->m_level = "50";
    auto* speaker = new Speaks();
    speaker->speakerName = "苏晚晴";
    auto* reply = new MailInfo();
    reply->senderName = "石头";
    auto* spacedReply = new MailInfo();
    spacedReply->senderName = "石头";
    spacedReply->mailSubject = "早安 问候";
    marmot::MMInteger* rubbish = marmot::MMInteger::create(2);
    rubbish->retain();
    const struct {
        marmot::MMObject* addressee;
        std::string text;
        std::string sent;
    } cases[] = {
        {arena, "再战 一场", "SendMail 对手 给对手留言(50级) 再战|一场"},
        {speaker, "a b c", "SendMail 苏晚晴 给苏晚晴留言 a|b|c"},
        {reply, "   ", "SendMail 石头 回复 |||"},
        // The title stays one argument: its spaces go as the content's do.
        {spacedReply, "好 的", "SendMail 石头 回复早安|问候 好|的"},
        {nullptr, "无人", "SendMail   无人"},
        {rubbish, "x", "SendMail   x"},
        {speaker, "", "nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(compose(c.addressee, c.text), c.sent) << c.text;
    arena->release();
    speaker->release();
    spacedReply->release();
    rubbish->release();

    // A long subject is cut between characters; the input stops at 64 bytes.
    reply->mailSubject = std::string(60, 'a') + std::string(15 * 3, 'x').replace(0, 45, "中中中中中中中中中中中中中中中");
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("MailResponse", reply);
    frames();
    auto* composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->getMailTitle(), "回复" + std::string(60, 'a') + "中中中中中中中中中中中");
    EXPECT_EQ(composer->getMailTitle().size(), 99u);
    EXPECT_EQ(std::string(composer->getSendToTitle()->getString()), composer->getMailTitle());
    KeTextFieldTTF* input = composer->getContentInput();
    input->setText("");
    input->getTextField()->attachWithIME();
    type(std::string(70, 'y'));
    EXPECT_LE(input->getText().size(), 64u);
    composer->callBackClose();
    reply->release();
}

// A mailbox from a newer server, whose second mail has the status 7 (outside
// its enumeration): both mails are listed, the second as unread (status 0).
TEST_F(MailScreens, AMailWhoseStatusIsOutsideItsEnumerationIsListedUnread)
{
    ASSERT_TRUE(signIn());
    social->mailbox.clear();
    MailPanel* box = openMail();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(until("MailUpdateUI", 1));
    ASSERT_EQ(rows(box).size(), 0u);

    P::GetMails read;
    *read.add_maillist() = mail(8200, 0, 1700002000, "已读");
    read.mutable_maillist(0)->set_status(P::MailStatus(1));
    P::GetMails newer;
    *newer.add_maillist() = mail(8201, 3, 1700001000, "新信", 7003, "石头");
    // Two bodies of a list read as one list of both.
    const std::string body = read.SerializeAsString() +
                             marmot::test::ReplySchema::shared().withValue(newer.SerializeAsString(), "GetMails",
                                                                           "Mail", P::Mail::kStatusFieldNumber, 7);
    h.server.push(kGetMails, body);
    ASSERT_TRUE(until("MailUpdateUI", 2));
    EXPECT_EQ(ids(box->getOneMails(0)), (Texts{"8200", "8201"}));
    EXPECT_EQ(rows(box).size(), 2u);
    ASSERT_NE(me()->getMailByID("8201"), nullptr);
    EXPECT_EQ(me()->getMailByID("8201")->mailStatus, "0") << "unread";
    EXPECT_EQ(me()->getMailByID("8201")->mailType, 3);
    EXPECT_EQ(me()->getMailByID("8200")->mailStatus, "1");
}

TEST_F(MailScreens, EdgesOfThePanelAndTheRow)
{
    ASSERT_TRUE(signIn());
    // No mails yet: empty tabs, no notice, "ReadMail" still sent.
    social->mailbox.clear();
    MailPanel* box = openMail();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(commands(1), Texts{"ReadMail"});
    ASSERT_TRUE(until("MailUpdateUI", 1));
    EXPECT_EQ(rows(box).size(), 0u);
    EXPECT_FALSE(noticeShown(box, 3));

    // A panel not yet on stage rebuilds its lists only.
    MailPanel* offStage = MailPanel::create();
    offStage->retain();
    P::GetMails pushed;
    *pushed.add_maillist() = mail(8100, 6, 1700001000, "补偿", 0, "系统", true);
    h.server.push(kGetMails, pushed);
    ASSERT_TRUE(until("MailUpdateUI", 2));
    EXPECT_EQ(offStage->getCurrentCheckBox(), -1);
    EXPECT_EQ(ids(offStage->getOneMails(3)), Texts{"8100"});
    offStage->release();
    EXPECT_TRUE(noticeShown(box, 3));
    EXPECT_EQ(rows(box).size(), 1u) << "the shown tab is reloaded";

    // Send time 0 is the local date of 1970-01-01 00:00 UTC.
    const std::time_t zero = 0;
    std::tm local{};
    localtime_r(&zero, &local);
    char expected[64];
    std::strftime(expected, sizeof expected, "%Y/%m/%d %H:%M:%S", &local);
    EXPECT_EQ(MailCell::timeText("0"), expected);
    EXPECT_EQ(std::string(expected).substr(0, 4), std::string(local.tm_year == 69 ? "1969" : "1970"));
}

// A subject and a body longer than a row keep to the row: the subject to the
// row's width, the body to two lines beside the button and above the date.
TEST_F(MailScreens, ALongMailKeepsToItsRow)
{
    social->mailbox = {mail(8200, 0, 1700000500, "")};
    std::string subject, body;
    for (int i = 0; i < 6; ++i) subject += "江湖路远后会有期";
    for (int i = 0; i < 12; ++i) body += "一起闯荡江湖吧，";
    social->mailbox[0].set_subject(subject);
    social->mailbox[0].set_content(body);
    ASSERT_TRUE(signIn());
    MailPanel* box = openMail();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(until("MailUpdateUI", 1));
    MailCell* row = rowOf(box, "8200");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->button()->isVisible()) << "a mail of type 0 is answered by its button";

    auto worldBox = [](marmot::MMNode* node) {
        const marmot::MMSize size = node->getContentSize();
        const marmot::MMPoint low = node->convertToWorldSpace(marmot::MMPoint(0, 0));
        const marmot::MMPoint high = node->convertToWorldSpace(marmot::MMPoint(size.width, size.height));
        return marmot::MMRect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    // The row's first child is its background.
    const marmot::MMRect cell = worldBox(static_cast<marmot::MMNode*>(row->getChildren()->objectAtIndex(0)));
    const marmot::MMRect title = worldBox(row->subjectLabel());
    const marmot::MMRect text = worldBox(row->contentLabel());
    const marmot::MMRect date = worldBox(row->timeBackground());
    const marmot::MMRect button = worldBox(row->button());

    EXPECT_EQ(std::string(row->subjectLabel()->getString()), subject) << "the row keeps the whole subject";
    const std::string shownTitle = row->subjectLabel()->getShownString();
    EXPECT_EQ(shownTitle.substr(shownTitle.size() - 3), "…");
    EXPECT_LE(title.getMaxX(), cell.getMaxX()) << "the subject ends inside the row";
    const std::string shownText = row->contentLabel()->getShownString();
    EXPECT_EQ(shownText.substr(shownText.size() - 3), "…");
    EXPECT_LE(text.getMaxX(), button.getMinX()) << "the body ends before the button";
    EXPECT_GE(text.getMinY(), date.getMaxY()) << "the body ends above the date";
    EXPECT_GE(text.getMinY(), cell.getMinY()) << "the body ends inside its row";
    screenshot("mail-long");
}

}  // namespace
