// The game server's chat, friends and mail: a spoken line comes back as
// "Speak" (as every line does, the speaker's own included), the follow lists
// and their changes, another player's lineup ("ViewTeam"), the mailbox
// pushed when the client reads its mail, claimed attachments and sent mails
// (one to the player arrives at once). A hero who comes in hears the recent
// chat and the announcements (worldSocialPushes, sent after the login).

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldNames.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

// Types of the replies.
constexpr int kReadMail = 21;
constexpr int kSendMail = 22;
constexpr int kGetMails = 23;
constexpr int kMailReceived = 24;
constexpr int kAddFriend = 25;
constexpr int kGetFriends = 26;
constexpr int kDeleteFriend = 28;
constexpr int kGetAttach = 29;
constexpr int kSpeak = 30;
constexpr int kAllAnnouncements = 31;
constexpr int kGetFans = 33;
constexpr int kViewTeam = 158;
constexpr int kExecutionError = 1004;
// Who may speak in the chat, as its speak button says.
constexpr int kSpeakLevel = 35;
constexpr int kSpeakVip = 13;
// A line longer than the chat's input takes.
const char kChatLineTooLong[] = "聊天内容过长，最多为76个字。";

void fillOther(const WorldPlayer& player, int group, P::Others* other)
{
    other->set_id(player.id);
    other->set_name(player.name);
    other->set_level(player.level);
    other->set_rank(player.rank);
    other->set_friendtype(static_cast<P::FriendGroup>(group));
}

void fillMail(const WorldMail& mail, long long receiverId, P::Mail* wire)
{
    wire->set_id(mail.id);
    wire->set_receiverid(receiverId);
    wire->set_senderid(mail.senderId);
    wire->set_receivername("");
    wire->set_sendername(mail.senderName);
    wire->set_status(static_cast<P::MailStatus>(mail.status));
    wire->set_type(static_cast<P::MailType>(mail.type));
    wire->set_sendtime(mail.sendTime);
    wire->set_subject(mail.subject);
    wire->set_content(mail.content);
    wire->set_hasattachment(mail.attachment);
}

// Another player's lineup: companions of the given types at his level, the
// first one his hero, with the figures the tables give them; ids follow
// from his own.
P::TeamInfo teamOf(const WorldTables& tables, const WorldPlayer& player, const std::vector<long long>& types)
{
    P::TeamInfo team;
    P::AllInfo* info = team.mutable_info();
    int position = 1;
    for (long long typeId : types) {
        WorldCompanion companion;
        companion.id = player.id * 100 + position;
        companion.typeId = typeId;
        companion.level = player.level;
        companion.position = position;
        companion.isMain = position == 1;
        companion.quality = worldCompanionQuality(tables, typeId);
        fillWorldCompanion(tables, companion, info->add_npclist());
        ++position;
    }
    info->set_exp(10 * player.level);
    info->set_nextlevelexp(100 * player.level);
    return team;
}

// "|" stood for a space on the wire.
std::string spaced(std::string text)
{
    for (char& c : text)
        if (c == '|') c = ' ';
    return text;
}

}  // namespace

std::vector<Step> worldSocialPushes(const WorldState& state)
{
    std::vector<Step> steps;
    for (const WorldChatLine& heard : state.social.chat) {
        P::Speak line;
        line.set_speakerid(heard.speakerId);
        line.set_speakername(heard.speakerName);
        line.set_content(heard.text);
        line.set_time(1700000000);
        line.set_channel(P::SpeakChannel(heard.channel));
        line.set_speakertypeid(heard.speakerTypeId);
        line.set_viplevel(heard.vip);
        line.set_vipexp(0);
        steps.push_back(Step::makeReply(kSpeak, line));
    }
    P::AllAnnouncements notices;
    int seq = 1;
    for (const std::string& subject : state.social.announcements) {
        P::Announcement* notice = notices.add_announcementlist();
        notice->set_subject(subject);
        notice->add_content(subject);
        notice->set_seq(seq++);
    }
    notices.set_count(notices.announcementlist_size());
    steps.push_back(Step::makeReply(kAllAnnouncements, notices));
    return steps;
}

void installSocialReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    // A line of a hero the chat lets speak (level 35 or VIP 13 and up);
    // another's is refused by the error reply, with the chat's own words.
    server.onCommand("Speak", [&world](const Command& command) {
        // "<sequence> Speak <text>": the text is the rest of the line.
        const std::string::size_type verb = command.line.find("Speak");
        std::string text = verb == std::string::npos ? "" : command.line.substr(verb + 5);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        std::vector<Step> steps;
        // The chat's input takes 76 UTF-16 units: a longer line is no line
        // of the client's, and is refused before anyone hears it.
        if (worldUtf16Units(text) > kWorldChatLineUnits) {
            world.log("chat line refused: " + std::to_string(text.size()) + " bytes, past the chat's input");
            return std::vector<Step>{worldRefusal(kChatLineTooLong)};
        }
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            if (hero->level < kSpeakLevel && hero->vip < kSpeakVip) {
                steps.push_back(worldRefusal("等级达到" + std::to_string(kSpeakLevel) + "级或VIP等级达到" +
                                             std::to_string(kSpeakVip) + "级，才能发言"));
                return;
            }
            P::Speak line;
            line.set_speakerid(hero->id);
            line.set_speakername(hero->name);
            line.set_content(spaced(text));
            line.set_time(1700000000);
            line.set_channel(P::SpeakChannel(1));
            line.set_speakertypeid(hero->heroTypeId);
            line.set_viplevel(hero->vip);
            line.set_vipexp(0);
            steps.push_back(Step::makeReply(kSpeak, line));
        });
        return steps;
    });

    server.onCommand("GetFriends", [&world](const Command&) {
        P::GetFriends reply;
        world.withState([&](WorldState& state) {
            WorldPlayer player;
            for (long long id : state.social.follows)
                if (state.playerById(id, player)) fillOther(player, 0, reply.add_friendlist());
            reply.set_count(reply.friendlist_size());
        });
        return std::vector<Step>{Step::makeReply(kGetFriends, reply)};
    });

    server.onCommand("GetMyFans", [&world](const Command&) {
        P::GetFans reply;
        world.withState([&](WorldState& state) {
            WorldPlayer player;
            for (long long id : state.social.fans)
                if (state.playerById(id, player)) fillOther(player, 3, reply.add_fanlist());
        });
        return std::vector<Step>{Step::makeReply(kGetFans, reply)};
    });

    // Any player a screen offers to follow: one of the social lists or of
    // the arena's ladder.
    server.onCommand("AddFriend", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        P::AddFriend reply;
        world.withState([&](WorldState& state) {
            WorldPlayer player;
            const bool known = state.playerById(id, player);
            bool followed = false;
            for (long long followedId : state.social.follows) followed = followed || followedId == id;
            reply.set_success(known && !followed);
            if (known) fillOther(player, 0, reply.mutable_friend_());
            if (reply.success()) state.social.follows.push_back(id);
        });
        return std::vector<Step>{Step::makeReply(kAddFriend, reply)};
    });

    server.onCommand("DeleteFriend", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        world.withState([&](WorldState& state) {
            auto& follows = state.social.follows;
            for (auto it = follows.begin(); it != follows.end(); ++it) {
                if (*it == id) {
                    follows.erase(it);
                    break;
                }
            }
        });
        P::DeleteFriend reply;
        reply.set_id(id);
        return std::vector<Step>{Step::makeReply(kDeleteFriend, reply)};
    });

    server.onCommand("ViewTeam", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            // A player the world does not know has no lineup: the command
            // fails. An arena player shows his own companions.
            const WorldArenaPlayer* rival = state.arena.player(id);
            if (const WorldPlayer* player = state.social.player(id)) {
                steps.push_back(
                    Step::makeReply(kViewTeam, teamOf(state.tables(), *player, state.startKit.companionTypes)));
            } else if (rival && rival->real) {
                const WorldPlayer shown{rival->id, rival->name, rival->level, rival->rank};
                steps.push_back(Step::makeReply(kViewTeam, teamOf(state.tables(), shown, rival->lineup)));
            } else
                steps.push_back(Step::makeReply(kExecutionError, P::ExecutionError()));
        });
        return steps;
    });

    server.onCommand("ReadMail", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            P::GetMails box;
            for (WorldMail& mail : state.social.mailbox) {
                fillMail(mail, hero ? hero->id : 0, box.add_maillist());
                if (!mail.attachment) mail.status = 1;
            }
            steps.push_back(Step::makeReply(kGetMails, box));
        });
        P::ReadMail read;
        read.set_success(true);
        steps.push_back(Step::makeReply(kReadMail, read));
        return steps;
    });

    // The attachment's awards are given as its text says; the gains reach
    // the model before the answer, which lists them for the award popup.
    server.onCommand("GetAttach", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        P::GetAttach reply;
        reply.set_id(id);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            for (WorldMail& mail : state.social.mailbox) {
                if (hero == nullptr || mail.id != id || !mail.attachment) continue;
                mail.attachment = false;
                mail.status = 1;
                worldGrant(state, *hero, worldAwards(mail.award), reply.mutable_awardlist(), steps);
            }
        });
        steps.push_back(Step::makeReply(kGetAttach, reply));
        return steps;
    });

    // "<sequence> SendMail <addressee> <title> <content>", "|" for the
    // spaces of the content. Any player of the world receives it (whoever a
    // screen offers "留言" to); one to the hero himself arrives at once as a
    // player's message. A mail without an addressee the world knows, or
    // without content, is refused by the reply.
    server.onCommand("SendMail", [&world](const Command& command) {
        const std::vector<std::string> words = commandArguments(command.line);
        // The composer's field takes 64 bytes and cuts its title at 99: a
        // longer mail is no mail of the client's, refused as the mail that
        // reaches nobody is ("邮件发送失败").
        const bool fits = words.size() >= 3 && words[1].size() <= kWorldMailTitleBytes &&
                          words[2].size() <= kWorldMailContentBytes;
        if (words.size() >= 3 && !fits)
            world.log("mail refused: a title of " + std::to_string(words[1].size()) + " bytes and a text of " +
                      std::to_string(words[2].size()) + ", past the composer's");
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            const std::string addressee = words.empty() ? "" : words[0];
            P::SendMail result;
            result.set_success(hero != nullptr && fits && state.nameTaken(addressee));
            steps.push_back(Step::makeReply(kSendMail, result));
            if (!result.success()) return;
            WorldMail mail{state.social.nextMailId++, hero->id, hero->name, spaced(words[1]), spaced(words[2]), 0, 0,
                           static_cast<int>(state.now()), false};
            if (addressee != hero->name) {
                state.social.sent.push_back({addressee, mail});
                return;
            }
            state.social.mailbox.push_back(mail);
            P::MailReceived arrival;
            fillMail(mail, hero->id, arrival.mutable_mail());
            steps.push_back(Step::makeReply(kMailReceived, arrival));
        });
        return steps;
    });
}

}  // namespace standin
