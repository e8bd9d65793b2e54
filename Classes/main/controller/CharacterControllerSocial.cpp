// The character controller's chat, announcement, friend and mail replies.
// Chat lines and mail texts stay out of the log: they are the players' words.
#include <cstdlib>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/object/Announce.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"

using namespace charactercontroller;

namespace {

// The wire's friend groups as the client's kinds; -1 for a value outside them.
int friendTypeOfGroup(int group)
{
    // Group 3 becomes FRIEND_FAN, for example, while a group 7 gives -1, on which parseFriend
    // leaves the record's kind as it was.
    switch (group) {
        case 0: return FRIEND_FOLLOWED;
        case 1: return FRIEND_TREASURE_FOE;
        case 2: return FRIEND_DUEL_FOE;
        case 3: return FRIEND_FAN;
        default: return -1;
    }
}

// Stops at the first fan found. The cast turns an entry of another type into null, so such an
// entry is passed over.
bool hasFans(marmot::MMArray* list)
{
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object)
    {
        auto* record = dynamic_cast<FriendArena*>(object);
        if (record && record->friendType == FRIEND_FAN) return true;
    }
    return false;
}

}  // namespace

namespace charactercontroller {

// The id is looked at first, so a record lacking both is reported for its id alone. Only the id's
// presence counts: an id sent as 0 passes.
const char* lacksOfPlayer(const Vx::Protocol::Others& other)
{
    if (!other.has_id()) return "its id";
    return replybody::lacksName(other.name());
}

}  // namespace charactercontroller

namespace {

// The release gives up the reference that new gave, which leaves the mail to the player's list.
// Sorting and posting are left to the callers, so a whole list of mails is sorted once, not once
// for each mail.
void addParsedMail(Person* person, const Vx::Protocol::Mail& wire)
{
    auto* mail = new MailInfo();
    CharacterController::parseMail(mail, wire);
    person->addMail(mail);
    mail->release();
}

}  // namespace

// ---- Chat and announcements ----

void CharacterController::speak(marmot::MMObject* msg)
{
    const char* const who = "CharacterController::speak";
    Vx::Protocol::Speak reply;
    // A line whose own fields come in another wire type (its text as a
    // number: an empty bubble) is another message's body, refused as a
    // list's is.
    if (!replybody::readList(msg, reply, who)) return;
    // A line is kept as far as it came: without its speaker's id it reads 0,
    // and the player popup refuses what needs him (follow, view, mail). Its
    // words are kept whatever became of his name (none, or past a name's
    // limit): the chat heads them with a stand-in (ChatCell).
    const bool system = reply.channel() == Vx::Protocol::SPEAK_CHANNEL_4;
    // The channel decides only whether this is logged: a channel 4 line without a speaker's id is
    // stored in the same way, as speaker 0.
    if (!reply.has_speakerid() && !system) marmot::MMLog("%s: a line without its speaker's id, kept as 0", who);
    Person* person = me("speak");
    if (person == nullptr) return;
    auto* line = new Speaks();
    line->speakerName = reply.speakername();
    line->content = reply.content();
    line->time = dec(reply.time());
    line->speakerId = dec(reply.speakerid());
    line->channel = reply.channel();
    line->speakerVipLevel = dec(reply.viplevel());
    line->speakerVipExp = dec(reply.vipexp());
    // Both ids are compared as decimal text, so a line without its speaker's id is compared as
    // "0".
    line->isMe = line->speakerId == person->id;
    // Written only when sent; otherwise the value a new Speaks starts with stands.
    if (reply.has_speakertypeid()) line->speakerTypeId = dec(reply.speakertypeid());
    person->addSpeakMsg(line);
    line->release();  // the list owns it now
    // The pointer is used after the release, so this relies on addSpeakMsg having kept a reference
    // of its own. The observers get the same object that the list holds, not a copy.
    post("uiSpeak", line);
}

// While IsReview is set the reply is dropped unread, and the announcements already held stay as
// they are.
void CharacterController::getAllAnnouncements(marmot::MMObject* msg)
{
    if (GameInfo::getInstance()->IsReview) return;
    const char* const who = "CharacterController::getAllAnnouncements";
    Vx::Protocol::AllAnnouncements reply;
    if (!replybody::readList(msg, reply, who)) return;
    // An announcement is kept as far as it came: one without its subject
    // shows its lines under an empty title.
    for (const Vx::Protocol::Announcement& wire : reply.announcementlist())
        if (!wire.has_subject()) marmot::MMLog("%s: an announcement without its subject, kept", who);
    Person* person = me("getAllAnnouncements");
    if (person == nullptr) return;
    // The old announcements go only once the reply is parsed and the player is known, so a refused
    // reply leaves them in place. A good reply with an empty list does clear them.
    person->announcements->removeAllObjects();
    for (const Vx::Protocol::Announcement& wire : reply.announcementlist()) {
        auto* notice = new Announce();
        // The -1 keeps "no panel named" apart from a panel sent as 0.
        notice->gotoPanel = wire.has_gotopanel() ? wire.gotopanel() : -1;
        for (const std::string& line : wire.content()) notice->contentList.push_back(line);
        notice->seq = wire.seq();
        notice->subject = wire.subject();
        person->announcements->addObject(notice);
        notice->release();
    }
}

// ---- Friends ----

void CharacterController::parseFriend(FriendArena* record, const Vx::Protocol::Others& summary)
{
    // Fills a record that the caller made and owns; a null one is ignored. The ids and figures are
    // stored as decimal text, the form in which the lookups here compare them.
    if (record == nullptr) return;
    record->m_name = summary.name();
    record->m_id = dec(summary.id());
    record->m_rank = dec(summary.rank());
    record->m_level = dec(summary.level());
    const int kind = friendTypeOfGroup(summary.friendtype());
    // A group outside the four leaves the kind alone. Callers that know the kind themselves
    // (getGetFansData, friendAddFriend) set it after this call; set earlier, it would be
    // overwritten by the wire's group.
    if (kind >= 0) record->friendType = kind;
    record->templeLevel = dec(summary.templelvel());
    record->todayGhost = dec(summary.todayghost());
    record->isBeliever = false;
}

// Replaces the whole friend list. Parsing, the check of the records and the player lookup all come
// before the old list is released, so a reply that stops at one of them costs the player nothing.
void CharacterController::friendGetFriends(marmot::MMObject* msg)
{
    const char* const who = "CharacterController::friendGetFriends";
    Vx::Protocol::GetFriends reply;
    if (!replybody::readList(msg, reply, who)) return;
    // A friend is viewed, written to and unfollowed by his id.
    replybody::LeftOut leftOut(who);
    // The check works on the reply's own list, so the loop below meets just the records it kept. A
    // false result ends the handler with the old list untouched.
    if (!leftOut.keepShown(reply.mutable_friendlist(), "friendlist", lacksOfPlayer)) return;
    Person* person = me("friendGetFriends");
    if (person == nullptr) return;
    // The fans go with the old list: the fans tab must ask for them again.
    const bool droppedFans = hasFans(person->getFriendsList());
    // The look for fans must come before this line: afterwards the list could no longer tell
    // whether any had been loaded.
    person->releaseFriendList();
    for (const Vx::Protocol::Others& summary : reply.friendlist()) {
        auto* record = new FriendArena();
        parseFriend(record, summary);
        person->addFriends(record);
        record->release();
    }
    person->setHaveGetFriendList(true);
    // With no fan in the old list nothing was lost, so the flag keeps its value and the fans tab
    // is not made to ask again.
    if (droppedFans) person->setHaveGetFansData(false);
    post("UIUpdataAllFriend");
}

// Adds the fans to the list that also holds the followed players and the foes, and clears nothing
// first. Releasing that list is the work of friendGetFriends, which then also takes back the flag
// set at the end here.
void CharacterController::getGetFansData(marmot::MMObject* msg)
{
    const char* const who = "CharacterController::getGetFansData";
    Vx::Protocol::GetFans reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!leftOut.keepShown(reply.mutable_fanlist(), "fanlist", lacksOfPlayer)) return;
    Person* person = me("getGetFansData");
    if (person == nullptr) return;
    for (const Vx::Protocol::Others& summary : reply.fanlist()) {
        auto* record = new FriendArena();
        parseFriend(record, summary);
        // Set after parseFriend so that it wins over the group on the wire: a record in this reply
        // is a fan even if its group is 0.
        record->friendType = FRIEND_FAN;
        person->addFriends(record);
        record->release();
    }
    person->setHaveGetFansData(true);
    post("UIUpdataAllFriend");
}

void CharacterController::friendAddFriend(marmot::MMObject* msg)
{
    Vx::Protocol::AddFriend reply;
    if (!parseBody(msg, reply, "friendAddFriend")) return;
    if (reply.success()) {
        showToast(word("FollowSuccess"));
    } else {
        // A refusal that still carries the player's record means he is followed already; a refusal
        // without one is a plain failure.
        showToast(word(reply.has_friend_() ? "AlreadyFollowThePlayer" : "FollowFail"));
    }
    // The toast comes before the player lookup, so the answer is shown even when there is no
    // player record to change.
    Person* person = me("friendAddFriend");
    if (person && reply.has_friend_()) {
        if (reply.success()) {
            auto* record = new FriendArena();
            parseFriend(record, reply.friend_());
            // As with the fans, the kind is set last, so the wire's group cannot file the new
            // record under another tab.
            record->friendType = FRIEND_FOLLOWED;
            person->addFriends(record);
            record->release();
        }
        // This runs for the "already followed" refusal too, as in both cases the sender is now a
        // followed player. The mails are matched by the sender's id as decimal text, and more than
        // one may be marked. Without a mail list the marking and its notification are both
        // skipped.
        if (marmot::MMArray* mails = person->getMailList()) {
            const std::string sender = dec(reply.friend_().id());
            marmot::MMObject* object = nullptr;
            MMARRAY_FOREACH(mails, object)
            {
                auto* mail = dynamic_cast<MailInfo*>(object);
                if (mail && mail->senderId == sender) mail->friendAdded = true;
            }
            post("MailUpdateUI");
        }
    }
    // Posted for any reply that parses, a refused one included.
    post("UIUpdataAllFriend");
}

// Removes the player's record after an unfollow. The screens are told to redraw whether or not a
// record was found.
void CharacterController::getDeleteFriendData(marmot::MMObject* msg)
{
    Vx::Protocol::DeleteFriend reply;
    if (!parseBody(msg, reply, "getDeleteFriendData")) return;
    Person* person = me("getDeleteFriendData");
    if (person) {
        // The lookup names the kind as well as the id, because one player may have several records
        // in this list: his record as a fan or a foe stays when he is unfollowed.
        if (FriendArena* record = person->getFriendByID(dec(reply.id()), FRIEND_FOLLOWED)) {
            person->getFriendsList()->removeObject(record);
            showNotice("成功取消关注");
        } else {
            marmot::MMLog("CharacterController::getDeleteFriendData: %s is not followed", dec(reply.id()).c_str());
        }
    }
    post("UIUpdataAllFriend");
}

// ---- Mail ----

void CharacterController::parseMail(MailInfo* mail, const Vx::Protocol::Mail& wire)
{
    // Shared by the full list and the single new mail through addParsedMail. The status is kept as
    // text, which is why getReadMailData compares it with "0" and not with a number.
    if (mail == nullptr) return;
    mail->mailId = dec(wire.id());
    mail->receiverId = dec(wire.receiverid());
    mail->senderId = dec(wire.senderid());
    mail->receiverName = wire.receivername();
    mail->senderName = wire.sendername();
    mail->mailStatus = dec(wire.status());
    mail->mailSubject = wire.subject();
    mail->mailContent = wire.content();
    mail->mailType = wire.type();
    mail->hasAttachment = wire.hasattachment();
    // This field and the two other optional ones below are written only when sent, so that a
    // missing one keeps the record's starting value and is not turned into "0" or false.
    if (wire.has_arenaopponentid()) mail->arenaOpponentId = dec(wire.arenaopponentid());
    if (wire.has_friendid()) mail->friendId = dec(wire.friendid());
    mail->sendTime = dec(wire.sendtime());
    if (wire.has_friendadded()) mail->friendAdded = wire.friendadded();
}

void CharacterController::getAllMails(marmot::MMObject* msg)
{
    const char* const who = "CharacterController::getAllMails";
    Vx::Protocol::GetMails reply;
    if (!replybody::readList(msg, reply, who)) return;
    // A mail is read and its attachment taken by its id; one whose sender's
    // name its row cannot draw is left out too.
    replybody::LeftOut leftOut(who);
    // The id is tested before the sender's name, so a mail lacking both is noted for its id. When
    // the whole list is refused the mails already held stay.
    if (!leftOut.keepShown(reply.mutable_maillist(), "maillist", [](const Vx::Protocol::Mail& m) -> const char* {
            if (!m.has_id()) return "its id";
            return replybody::lacksName(m.sendername());
        }))
        return;
    Person* person = me("getAllMails");
    if (person == nullptr) return;
    // Released only after the last early return, so from here on the refill runs to its end.
    person->releaseMail();
    for (const Vx::Protocol::Mail& wire : reply.maillist()) addParsedMail(person, wire);
    person->sortMailByTime();
    post("MailUpdateUI");
}

// Adds one mail to those already held, where getAllMails replaces them all. The list is sorted
// again because the new mail is simply added to it.
void CharacterController::receiveMail(marmot::MMObject* msg)
{
    Vx::Protocol::MailReceived reply;
    if (!parseBody(msg, reply, "receiveMail")) return;
    if (!reply.has_mail()) {
        marmot::MMLog("CharacterController::receiveMail: no mail in the message");
        return;
    }
    Person* person = me("receiveMail");
    if (person == nullptr) return;
    addParsedMail(person, reply.mail());
    person->sortMailByTime();
    post("MailUpdateUI");
}

// The reply is used only for its success flag. No notification is posted here, so a screen that is
// open shows the change when it next reads the list.
void CharacterController::getReadMailData(marmot::MMObject* msg)
{
    Vx::Protocol::ReadMail reply;
    if (!parseBody(msg, reply, "getReadMailData")) return;
    Person* person = me("getReadMailData");
    if (person == nullptr || !reply.success()) return;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(person->getMailList(), object)
    {
        auto* mail = dynamic_cast<MailInfo*>(object);
        // Marks all the unread mails without an attachment in one go, not a single mail. One with
        // status "0" and an attachment stays unread until getGetAttashData clears the attachment
        // and sets its status to "1".
        if (mail && mail->mailStatus == "0" && !mail->hasAttachment) mail->mailStatus = "1";
    }
}

void CharacterController::getGetAttashData(marmot::MMObject* msg)
{
    Vx::Protocol::GetAttach reply;
    if (!parseBody(msg, reply, "getGetAttashData")) return;
    Person* person = me("getGetAttashData");
    if (person == nullptr) return;
    const std::string id = dec(reply.id());
    if (MailInfo* mail = person->getMailByID(id)) {
        // Taking the attachment also counts as reading the mail, so both fields change together.
        // Left at "0", the mail would still look unread, and the next read reply would have to
        // mark it.
        mail->hasAttachment = false;
        mail->mailStatus = "1";
    } else {
        marmot::MMLog("CharacterController::getGetAttashData: no mail %s", id.c_str());
    }
    // Outside the branch above: the awards are shown even when the mail is no longer in the list.
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    post("MailUpdateUI");
    GameInfo::getInstance()->setIsUpdatePointPossible(true);
}

// Success is a notice the player has to close, failure a short toast. The sent mail is not added
// to any list here.
void CharacterController::sendMailResult(marmot::MMObject* msg)
{
    Vx::Protocol::SendMail reply;
    if (!parseBody(msg, reply, "sendMailResult")) return;
    if (reply.success()) {
        showNotice(word("MailSendSuccess"));
    } else {
        showToast(word("MailSendFailure"));
    }
}
