// The character controller's chat, announcement, friend and mail replies.

#include "CharacterControllerHarness.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/object/Announce.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/Speaks.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"

using charactertest::ControllerTest;

namespace {

namespace P = Vx::Protocol;
using Texts = std::vector<std::string>;

// Replies are delivered straight to the controller here, so a test can read the player's lists
// right after deliver returns. The static builders make wire messages, and friends() and mails()
// turn the resulting lists into short texts that compare content and order at once.
class SocialReplies : public ControllerTest {
protected:
    SocialReplies() : ControllerTest({"uiSpeak", "UIUpdataAllFriend", "MailUpdateUI", "UIGetAwardRemind"})
    {
        // GameInfo is one shared instance and the announcement test switches this flag on, so it
        // is reset before each test rather than inherited from the one before.
        GameInfo::getInstance()->IsReview = false;
    }

    // No speaker type is set, which lets the chat test check the fallback type; a test that needs
    // one sets it on the returned message.
    static P::Speak line(int64_t speaker, const std::string& text)
    {
        P::Speak speak;
        speak.set_speakerid(speaker);
        speak.set_speakername("说话人");
        speak.set_content(text);
        speak.set_time(1700000000);
        speak.set_channel(P::SpeakChannel(1));
        speak.set_viplevel(3);
        speak.set_vipexp(120);
        return speak;
    }

    // A negative group leaves the friend type unset on the wire. Zero could not serve as that
    // marker, because group 0 is a real value that the mapping test sends.
    static P::Others other(int64_t id, const std::string& name, int group = -1)
    {
        P::Others summary;
        summary.set_id(id);
        summary.set_name(name);
        summary.set_level(30);
        summary.set_rank(7);
        summary.set_templelvel(2);
        if (group >= 0) summary.set_friendtype(P::FriendGroup(group));
        return summary;
    }

    // Subject and friend id stay unset, so tests can check how absent fields read. The sender
    // matters to the follow test, which marks mails by who sent them.
    static P::Mail mail(int64_t id, int sendTime, bool attachment = false, int64_t sender = 7001)
    {
        P::Mail wire;
        wire.set_id(id);
        wire.set_receiverid(501);
        wire.set_senderid(sender);
        wire.set_receivername("侠客");
        wire.set_sendername("江临风");
        wire.set_status(P::MailStatus(0));
        wire.set_type(P::MailType(4));
        wire.set_sendtime(sendTime);
        wire.set_content("内容");
        wire.set_hasattachment(attachment);
        return wire;
    }

    // Renders each record as "id:type" in list order, so "4:1" is player 4 stored with type 1.
    // These are the model's own types, which differ from the group numbers on the wire.
    static Texts friends(Person* person)
    {
        Texts out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(person->getFriendsList(), object)
        {
            auto* record = static_cast<FriendArena*>(object);
            out.push_back(record->m_id + ":" + std::to_string(record->friendType));
        }
        return out;
    }

    // Renders "id:status", then "+" while an attachment is held and "f" once the sender is marked
    // as added: "81:0f" is mail 81, status 0, no attachment, sender added.
    static Texts mails(Person* person)
    {
        Texts out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(person->getMailList(), object)
        {
            auto* record = static_cast<MailInfo*>(object);
            out.push_back(record->mailId + ":" + record->mailStatus + (record->hasAttachment ? "+" : "") +
                          (record->friendAdded ? "f" : ""));
        }
        return out;
    }

    // Delivers a whole mailbox, which replaces the player's mails; an empty list therefore clears
    // them.
    void mailbox(const std::vector<P::Mail>& list)
    {
        P::GetMails box;
        for (const P::Mail& wire : list) *box.add_maillist() = wire;
        deliver("MailGetMail", box);
    }
};

TEST_F(SocialReplies, ChatKeepsTheNewestTwentyLinesAndPostsEach)
{
    deliver("Speak", line(7001, "too early"));
    EXPECT_EQ(h.count("uiSpeak"), 0) << "no player record yet";

    Person* person = signIn(501);
    for (int i = 1; i <= 21; ++i) deliver("Speak", line(i == 21 ? 501 : 7000 + i, "line " + std::to_string(i)));
    EXPECT_EQ(h.count("uiSpeak"), 21);
    marmot::MMArray* kept = person->getSpeakMsgList();
    ASSERT_EQ(kept->count(), 20u);
    auto* first = static_cast<Speaks*>(kept->objectAtIndex(0));
    auto* last = static_cast<Speaks*>(kept->objectAtIndex(19));
    EXPECT_EQ(first->content, "line 2");
    EXPECT_FALSE(first->isMe);
    EXPECT_TRUE(last->isMe);
    EXPECT_EQ(last->speakerId, "501");
    EXPECT_EQ(last->speakerVipLevel, "3");
    EXPECT_EQ(last->speakerVipExp, "120");
    EXPECT_EQ(last->time, "1700000000");
    EXPECT_EQ(last->speakerTypeId, "10934") << "no speaker type sent";
    EXPECT_FALSE(last->isFriend);

    // A channel outside 1..4 is dropped by the parser; a sent speaker type is kept.
    P::Speak odd = line(7001, "odd");
    // The channel is cleared so that the raw bytes appended below are its sole source. Partial
    // serialization is used because it does not insist on required fields being set.
    odd.clear_channel();
    odd.set_speakertypeid(10002);
    deliverBytes("Speak", odd.SerializePartialAsString() + std::string("\x28\x09", 2));
    auto* oddLine = static_cast<Speaks*>(person->getSpeakMsgList()->objectAtIndex(19));
    EXPECT_EQ(oddLine->content, "odd");
    // With the sent value dropped, the channel reads 1 rather than the number on the wire.
    EXPECT_EQ(oddLine->channel, 1);
    EXPECT_EQ(oddLine->speakerTypeId, "10002");

    // A wrong object is survived and lists nothing; an empty body is used as
    // far as it parsed: a line of nobody (his id 0), kept as the newest.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("Speak", marmot::MMString::create("x"));
    // The count is the 21 lines plus the odd one; the wrong object added no notice.
    EXPECT_EQ(h.count("uiSpeak"), 22);
    deliver("Speak");
    EXPECT_EQ(person->getSpeakMsgList()->count(), 20u);
    EXPECT_EQ(static_cast<Speaks*>(person->getSpeakMsgList()->objectAtIndex(19))->speakerId, "0");
    EXPECT_EQ(h.count("uiSpeak"), 23);
}

TEST_F(SocialReplies, AnnouncementsReplaceTheListOutsideReview)
{
    Person* person = signIn();
    P::AllAnnouncements all;
    P::Announcement* notice = all.add_announcementlist();
    notice->set_subject("维护");
    notice->add_content("第一行");
    notice->add_content("第二行");
    notice->set_gotopanel(8);
    notice->set_seq(3);
    all.add_announcementlist()->set_subject("活动");
    all.set_count(2);
    deliver("AllAnnouncements", all);
    ASSERT_EQ(person->announcements->count(), 2u);
    auto* one = static_cast<Announce*>(person->announcements->objectAtIndex(0));
    auto* two = static_cast<Announce*>(person->announcements->objectAtIndex(1));
    EXPECT_EQ(one->contentList, (Texts{"第一行", "第二行"}));
    EXPECT_EQ(one->gotoPanel, 8);
    EXPECT_EQ(one->seq, 3);
    EXPECT_EQ(two->subject, "活动");
    // The second announcement carried just a subject, so these are the values for absent fields:
    // -1 for the panel, which keeps it apart from a panel numbered 0, and 0 for the sequence.
    EXPECT_EQ(two->gotoPanel, -1);
    EXPECT_EQ(two->seq, 0);

    GameInfo::getInstance()->IsReview = true;
    // An empty frame would clear the list, so two entries still standing prove it was ignored. The
    // same frame does clear it once the flag is off.
    deliver("AllAnnouncements", P::AllAnnouncements());
    EXPECT_EQ(person->announcements->count(), 2u) << "review mode ignores it";
    GameInfo::getInstance()->IsReview = false;
    deliver("AllAnnouncements", P::AllAnnouncements());
    EXPECT_EQ(person->announcements->count(), 0u);
}

TEST_F(SocialReplies, FriendListMapsGroupsAndDroppedFansAreAskedAgain)
{
    Person* person = signIn();
    P::GetFriends list;
    *list.add_friendlist() = other(1, "a", 0);
    *list.add_friendlist() = other(2, "b", 1);
    *list.add_friendlist() = other(3, "c", 2);
    *list.add_friendlist() = other(4, "d", 3);
    *list.add_friendlist() = other(5, "e");
    list.set_count(5);
    deliver("GetFriendsToClient", list);
    // Wire groups 0, 1, 2 and 3 become types 0, 2, 3 and 1, and a missing group becomes 0. The
    // numbers are not interchangeable between message and model.
    EXPECT_EQ(friends(person), (Texts{"1:0", "2:2", "3:3", "4:1", "5:0"}));
    auto* record = static_cast<FriendArena*>(person->getFriendsList()->objectAtIndex(0));
    EXPECT_EQ(record->m_name, "a");
    EXPECT_EQ(record->m_level, "30");
    EXPECT_EQ(record->m_rank, "7");
    EXPECT_EQ(record->templeLevel, "2");
    EXPECT_EQ(record->todayGhost, "0");
    EXPECT_TRUE(person->getHaveGetFriendList());

    auto ids = [](marmot::MMArray* picked) {
        Texts out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(picked, object) out.push_back(static_cast<FriendArena*>(object)->m_id);
        return out;
    };
    EXPECT_EQ(ids(person->getFriendByType(0)), (Texts{"1", "5"}));
    EXPECT_EQ(ids(person->getFriendByType(1)), (Texts{"4"}));
    // Asking for type 2 also returns records stored as 3, so this lookup is wider than a plain
    // comparison of types.
    EXPECT_EQ(ids(person->getFriendByType(2)), (Texts{"2", "3"}));

    // Fans are appended every time, whatever group they name.
    P::GetFans fans;
    *fans.add_fanlist() = other(6, "f", 0);
    deliver("DataGetFans", fans);
    deliver("DataGetFans", fans);
    EXPECT_EQ(friends(person), (Texts{"1:0", "2:2", "3:3", "4:1", "5:0", "6:1", "6:1"}));
    EXPECT_TRUE(person->getHaveGetFansData());

    // A list without fans drops them: the fans must be asked for again.
    P::GetFriends plain;
    *plain.add_friendlist() = other(1, "a", 0);
    deliver("GetFriendsToClient", plain);
    EXPECT_EQ(friends(person), (Texts{"1:0"}));
    EXPECT_FALSE(person->getHaveGetFansData());
    // Two friend lists and two fan lists were delivered, and each raised one refresh.
    EXPECT_EQ(h.count("UIUpdataAllFriend"), 4);
}

TEST_F(SocialReplies, FollowAndUnfollowReplies)
{
    Person* person = signIn();
    // Two senders are used so that following 7002 can be seen to mark mail 81 and leave 82 from
    // 7001 alone.
    mailbox({mail(81, 100, false, 7002), mail(82, 90, false, 7001)});
    P::GetFans fans;
    *fans.add_fanlist() = other(7002, "苏晚晴");
    deliver("DataGetFans", fans);

    // One reply and the state expected after it. The rows run in order on the same player, so
    // later rows include earlier effects: the "f" on mail 81 in the last row was set by the row
    // before.
    struct Case {
        bool success;
        bool withFriend;
        std::string toast;
        Texts list;
        Texts mailbox;
    };
    const Case cases[] = {
        {false, false, word("FollowFail"), {"7002:1"}, {"81:0", "82:0"}},
        {false, true, word("AlreadyFollowThePlayer"), {"7002:1"}, {"81:0f", "82:0"}},
        {true, true, word("FollowSuccess"), {"7002:1", "7002:0"}, {"81:0f", "82:0"}},
    };
    for (const Case& c : cases) {
        clearScreen();
        const int posted = h.count("MailUpdateUI");
        P::AddFriend reply;
        reply.set_success(c.success);
        // The reply names wire group 3, which a friend list would store as type 1, yet the
        // followed record is stored as 0. A reply that carries a friend marks his mails even when
        // success is false.
        if (c.withFriend) *reply.mutable_friend_() = other(7002, "苏晚晴", 3);
        deliver("AddFriendsToClient", reply);
        EXPECT_EQ(h.toast(), c.toast);
        EXPECT_EQ(friends(person), c.list) << c.toast;
        EXPECT_EQ(mails(person), c.mailbox) << c.toast;
        EXPECT_EQ(h.count("MailUpdateUI") - posted, c.withFriend ? 1 : 0) << c.toast;
    }

    // Unfollowing takes only the followed record, with its box.
    clearScreen();
    // Two records share id 7002 at this point, the fan (type 1) and the followed one (type 0), so
    // removal has to look at the type as well as the id.
    P::DeleteFriend gone;
    gone.set_id(7002);
    deliver("DataDeleteFriend", gone);
    EXPECT_EQ(friends(person), (Texts{"7002:1"}));
    EXPECT_TRUE(h.hasBox("成功取消关注"));
    clearScreen();
    const int refreshes = h.count("UIUpdataAllFriend");
    // Nothing followed is left to remove: the fan record stays and no box appears, but the screens
    // are still told to refresh.
    deliver("DataDeleteFriend", gone);
    EXPECT_EQ(friends(person), (Texts{"7002:1"}));
    EXPECT_EQ(h.boxCount(), 0u);
    EXPECT_EQ(h.count("UIUpdataAllFriend"), refreshes + 1);
}

TEST_F(SocialReplies, MailboxSortsNewestFirstAndStably)
{
    Person* person = signIn();
    // A negative send time checks that times are compared as signed numbers: -3 sorts after 0.
    P::Mail bare = mail(5, -3);
    mailbox({mail(1, 100), mail(2, 300), mail(3, 100), mail(4, 0), bare, mail(6, 300)});
    // Mails 2 and 6 share time 300, and 1 and 3 share 100; each pair keeps its arrival order.
    EXPECT_EQ(mails(person), (Texts{"2:0", "6:0", "1:0", "3:0", "4:0", "5:0"}));
    MailInfo* record = person->getMailByID("5");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->sendTime, "-3");
    EXPECT_EQ(record->mailSubject, "");
    EXPECT_EQ(record->arenaOpponentId, "");
    EXPECT_EQ(record->friendId, "");
    EXPECT_FALSE(record->friendAdded);
    EXPECT_EQ(record->mailType, 4);
    EXPECT_EQ(record->senderName, "江临风");

    // A newer mail goes first; a repeated id is kept twice.
    P::MailReceived arrival;
    *arrival.mutable_mail() = mail(7, 500);
    arrival.mutable_mail()->set_subject("新");
    arrival.mutable_mail()->set_friendid(44);
    deliver("MailReceived", arrival);
    *arrival.mutable_mail() = mail(1, 50);
    // Time 50 puts this second mail 1 between mail 3 at 100 and mail 4 at 0, so an arrival is
    // placed by its time and not simply put in front.
    deliver("MailReceived", arrival);
    deliver("MailReceived", P::MailReceived());
    EXPECT_EQ(mails(person), (Texts{"7:0", "2:0", "6:0", "1:0", "3:0", "1:0", "4:0", "5:0"}));
    EXPECT_EQ(person->getMailByID("7")->friendId, "44");
    // One notice for the mailbox and one for each of the two arrivals; the frame without a mail
    // added neither a record nor a notice.
    EXPECT_EQ(h.count("MailUpdateUI"), 3);

    mailbox({});
    EXPECT_EQ(mails(person), Texts{});
    EXPECT_EQ(h.count("MailUpdateUI"), 4);
}

TEST_F(SocialReplies, ReadingAndClaimingMarkMails)
{
    Person* person = signIn();
    // Id 1 appears twice, both with attachments and with mail 2 between them, so the claim below
    // can show which of the two it touches.
    mailbox({mail(1, 300, true), mail(2, 200), mail(1, 100, true)});
    P::ReadMail failed;
    failed.set_success(false);
    deliver("ReadMaikl", failed);
    EXPECT_EQ(mails(person), (Texts{"1:0+", "2:0", "1:0+"}));
    P::ReadMail read;
    read.set_success(true);
    // The reply carries no mail id here, just success, and the change falls on the mail without an
    // attachment.
    deliver("ReadMaikl", read);
    EXPECT_EQ(mails(person), (Texts{"1:0+", "2:1", "1:0+"})) << "mails with an attachment stay unread";

    const int posted = h.count("MailUpdateUI");
    P::GetAttach claim;
    claim.set_id(1);
    claim.add_awardlist()->set_coin(500);
    // Claiming sets the status to 1 and drops the attachment mark in one step, turning "1:0+" into
    // "1:1". The older mail with the same id keeps both.
    deliver("DataGetAttach", claim);
    EXPECT_EQ(mails(person), (Texts{"1:1", "2:1", "1:0+"})) << "the first of the id only";
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);
    EXPECT_EQ(h.count("MailUpdateUI"), posted + 1);

    claim.set_id(99);
    deliver("DataGetAttach", claim);
    EXPECT_EQ(mails(person), (Texts{"1:1", "2:1", "1:0+"}));
    EXPECT_EQ(h.count("UIGetAwardRemind"), 2) << "an unknown mail still shows its awards";
    EXPECT_EQ(h.count("MailUpdateUI"), posted + 2);
}

TEST_F(SocialReplies, SentMailOutcome)
{
    signIn();
    P::SendMail result;
    result.set_success(false);
    // Failure is told by a toast alone and success by a box, so the screen is cleared between the
    // two replies.
    deliver("SendMail", result);
    EXPECT_EQ(h.toast(), word("MailSendFailure"));
    EXPECT_EQ(h.boxCount(), 0u);
    clearScreen();
    result.set_success(true);
    deliver("SendMail", result);
    EXPECT_TRUE(h.hasBox(word("MailSendSuccess")));
}

}  // namespace
