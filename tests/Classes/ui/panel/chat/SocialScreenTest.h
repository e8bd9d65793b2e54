/*
 * Drives the social panels against a scripted server and a small shared state. The fixture's
 * constructor seeds a SocialState and installs replies that read and change it on the server's
 * thread, so a follow or a claimed attachment shows in the next list the client asks for. A test
 * signs in, opens the host, switches to a panel, and then taps and types. Answers come from
 * another thread, so it must wait with settle(), until() or untilBox() before checking the screen.
 * commands() then tells what the client sent since the last mark.
 */
#pragma once
// The chat, friend and mail screens on a headless screen, signed in through
// the stand-in game server, which answers their commands from a small social
// state (follows, fans, the mailbox) with the real reply messages: a spoken
// line comes back as "Speak", the lists as their replies, "ReadMail" pushes
// the mailbox, a claimed attachment and a sent mail answer as the real
// server does. The real panel host opens the panels, with the social feature
// registered as start-up registers it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/chat/ChatOC.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "tests/Classes/main/controller/CharacterControllerHarness.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/StagedGameResources.h"
#include "tests/support/game/StandInPlayerState.h"
#include "tests/support/game/TableRows.h"

namespace socialtest {

namespace P = Vx::Protocol;
using Texts = std::vector<std::string>;
using Step = standin::StandInGameServer::Step;
using Command = standin::StandInGameServer::Command;

// signIn() gives the character this id, and mail() and the echoed chat line use it too, so the
// client sees them as its own.
constexpr long long kMe = 501;
constexpr const char* kMyName = "侠客";

// Reply types of the social commands.
enum : int {
    // Passed as the first argument of Step::makeReply. One command may need two of them: ReadMail
    // is answered with kGetMails and then kReadMail.
    kReadMail = 21, kSendMail = 22, kGetMails = 23, kMailReceived = 24, kAddFriend = 25, kGetFriends = 26,
    kDeleteFriend = 28, kGetAttach = 29, kSpeak = 30, kGetFans = 33, kViewTeam = 158,
};

struct Player {
    long long id;
    std::string name;
    int level;
};

// What the stand-in server knows of the player's social side. Read and
// changed under the lock: replies run on the server's thread.
struct SocialState {
    // Not recursive, and player() does not take it: a handler locks once and then calls player()
    // with the guard held. A test that changes the state after sign-in has to lock as well.
    std::mutex lock;
    std::vector<Player> players;
    // Holds an id at most once as far as AddFriend goes, which refuses one already here;
    // DeleteFriend relies on that and erases just the first match.
    std::vector<long long> follows;
    std::vector<long long> fans;
    // Sent whole on each ReadMail. GetAttach clears the attachment flag in here, so a later
    // ReadMail shows the mail as claimed.
    std::vector<P::Mail> mailbox;
    long long nextMailId = 9000;
    // Returns a pointer into `players`, so it is valid only while that vector is not changed. Null
    // means an unknown id, which the list replies leave out.
    const Player* player(long long id) const
    {
        for (const Player& p : players)
            if (p.id == id) return &p;
        return nullptr;
    }
};

// `group` is cast to the wire enum unchecked: the handlers pass 0 for followed players and 3 for
// fans.
inline P::Others other(const Player& player, int group)
{
    P::Others summary;
    summary.set_id(player.id);
    summary.set_name(player.name);
    summary.set_level(player.level);
    summary.set_rank(3);
    summary.set_friendtype(P::FriendGroup(group));
    return summary;
}

// Builds a mail to the signed-in player. The default sender is the first player the fixture seeds,
// and the content comes from the subject, so "问候" gets the content "问候的内容" and a test can tell
// mails apart by subject alone.
inline P::Mail mail(long long id, int type, int sendTime, const std::string& subject, long long sender = 7001,
                    const std::string& senderName = "江临风", bool attachment = false)
{
    P::Mail wire;
    wire.set_id(id);
    wire.set_receiverid(kMe);
    wire.set_senderid(sender);
    wire.set_receivername(kMyName);
    wire.set_sendername(senderName);
    wire.set_status(P::MailStatus(0));
    wire.set_type(P::MailType(type));
    wire.set_sendtime(sendTime);
    wire.set_subject(subject);
    wire.set_content(subject + "的内容");
    wire.set_hasattachment(attachment);
    return wire;
}

// The time is fixed so that a line looks the same on every run. The default VIP level is 3, while
// the Speak reply passes 0 for the player's own line.
inline P::Speak line(long long speaker, const std::string& name, const std::string& text, int channel = 1,
                     int vip = 3)
{
    P::Speak speak;
    speak.set_speakerid(speaker);
    speak.set_speakername(name);
    speak.set_content(text);
    speak.set_time(1700000000);
    speak.set_channel(P::SpeakChannel(channel));
    speak.set_speakertypeid(10002);
    speak.set_viplevel(vip);
    speak.set_vipexp(0);
    return speak;
}

// Keeps what "uiChangePanel" and "MailResponse" carried.
class PostLog : public marmot::MMObject {
public:
    void panel(marmot::MMObject* object)
    {
        // A post with no object, or with one that is not an integer, is logged as -1, so the size
        // of `panels` still equals the number of posts.
        auto* type = dynamic_cast<marmot::MMInteger*>(object);
        panels.push_back(type ? type->getValue() : -1);
    }
    void response(marmot::MMObject* object)
    {
        responses.push_back(object);
    }
    std::vector<int> panels;
    std::vector<marmot::MMObject*> responses;  // not retained: compared only
};

class SocialScreenTest : public charactertest::ControllerTest {
protected:
    SocialScreenTest()
        : ControllerTest({"uiCreateHelpPage", "uiSpeak", "UIUpdataAllFriend", "MailUpdateUI", "UIChangeToRecharge"})
    {
        // Must come before the plist is loaded, since that is named by a path relative to the
        // search folders.
        marmot::test::searchStagedGameResources();
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            "image/element/character/renwuHead.plist");
        // GameInfo is a singleton that outlives the test, so values an earlier test changed are
        // put back here.
        GameInfo::getInstance()->IsReview = false;
        GameInfo::getInstance()->setMailSubIndex(0);
        // The three registries are emptied before registerSocialFeature() fills them; resetting
        // afterwards would drop the feature's panels again.
        MainSceneHooks::reset();
        HelpPage::clearRegistrationsForTests();
        LoginHooks::reset();
        registerSocialFeature();
        posts = new PostLog();
        auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
        centre->addObserver(posts, callfuncO_selector(PostLog::panel), "uiChangePanel", nullptr);
        centre->addObserver(posts, callfuncO_selector(PostLog::response), "MailResponse", nullptr);
        // Written without the lock because no handler that could read the state is installed yet.
        social->players = {{7001, "江临风", 36}, {7002, "苏晚晴", 28}, {7003, "石头", 15}};
        social->follows = {7001};
        social->fans = {7002};
        installReplies();
    }
    ~SocialScreenTest() override
    {
        // The dialog, the tips and the host leave the screen first, and one frame runs after that,
        // while the log and the registrations still exist for whatever they post on the way out.
        ChatOC::resetForTests();
        Singleton<TipManager>::getInstance()->removeAllTips();
        if (host) host->removeFromParentAndCleanup(true);
        h.kit.frame();
        // The observers go before the release, so the notification centre is never left with a
        // pointer to a freed log.
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(posts);
        posts->release();
        HelpPage::clearRegistrationsForTests();
        LoginHooks::reset();
        MainSceneHooks::reset();
        // The host's device report left the HTTP client on this test's scheduler.
        marmot::extension::MMHttpClient::destroyInstance();
    }

    // Signs in as the player at `level` with VIP `vip`; true once the model exists.
    bool signIn(int level = 40, int vip = 0)
    {
        P::CharacterInfo me = playermodel::character(kMe, kMyName, level);
        me.set_vip(vip);
        h.withUserController();
        // The login answer has to be in place before initConnection() starts the sign-in, and the
        // VIP level has to be set on `me` before it is handed over here.
        marmot::test::StandInPlayerState::answerLogin(h.server, me, {});
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        return h.runUntil("uiCreateHelpPage") && PersonManager::shareManager()->getMe() != nullptr;
    }
    Person* me() { return PersonManager::shareManager()->getMe(); }

    // The panel host on the running scene, with its popup container.
    HelpPage* openHost()
    {
        host = HelpPage::create();
        // The scene owns the host; `host` is a plain pointer that the destructor uses to take it
        // off. A failed create is returned as null for the test to assert on.
        if (host) h.kit.scene()->addChild(host);
        frames(2);
        // Opening the host can send commands of its own, so the mark is set after its first frames
        // and commands() starts empty for the test.
        markCommands();
        return host;
    }
    void switchTo(int type)
    {
        // Takes the same route as a panel change in the game, so PostLog records it too:
        // switchTo(13) appends 13 to `panels`.
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(type));
        frames();
    }
    template <typename T>
    T* panel()
    {
        // Null both without a host and when another kind of panel is open, so a non-null result
        // also proves which panel is showing.
        return host ? dynamic_cast<T*>(host->getCurPanel()) : nullptr;
    }
    void frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The harness goes first and takes in the server's replies; the screen's frame then
            // runs with them already applied.
            h.frame();
            h.kit.frame();
        }
    }
    // Runs frames until `name` was posted `times` in all.
    bool until(const char* name, int times)
    {
        // Counts from the start of the test and not from this call: to wait for a second
        // "uiSpeak", ask for 2. The limit of 300 rounds turns a missing post into false instead of
        // a hang.
        for (int i = 0; i < 300 && h.count(name) < times; ++i) {
            h.waitQuiet();
            frames();
        }
        return h.count(name) >= times;
    }
    // Lets the server answer what it was sent and the client take the answers
    // (and with them drop the loading indicator, which takes every touch).
    void settle()
    {
        h.waitQuiet();
        // Several rounds, because taking an answer can make the client send another command, whose
        // answer arrives in a later round.
        for (int i = 0; i < 5; ++i) {
            h.waitQuiet();
            frames();
        }
    }
    // Runs frames until a box with the text shows.
    bool untilBox(const std::string& text)
    {
        // A box already on screen ends the wait at once, so clear an old box with the same text
        // before waiting for a new one.
        for (int i = 0; i < 300 && !h.hasBox(text); ++i) {
            h.waitQuiet();
            frames();
        }
        return h.hasBox(text);
    }
    // Later commands count from here; the loading indicator of earlier ones goes.
    void markCommands()
    {
        // Commands still on their way must arrive before the mark is taken, or they would be
        // counted as later ones.
        h.waitQuiet();
        m_mark = h.server.commandLines().size();
        Singleton<UILoading>::getInstance()->removeLoading();
    }
    // The command lines since the mark (without the sequence number): every
    // one the client has written, and at least `count`.
    Texts commands(size_t count = 0)
    {
        h.waitQuiet();
        // The server counts from the start of the connection, so the mark is added: with a mark of
        // 4 and a count of 2 this waits for 6 commands in total.
        if (count > 0) h.server.waitForCommands(m_mark + count);
        Texts out;
        const Texts all = h.server.commandLines();
        for (size_t i = m_mark; i < all.size(); ++i) {
            // Cuts at the first space, so "7 GetFriends" becomes "GetFriends"; a line without a
            // space is kept whole.
            const size_t space = all[i].find(' ');
            out.push_back(space == std::string::npos ? all[i] : all[i].substr(space + 1));
        }
        return out;
    }
    // A tap at the centre of a node.
    void tapNode(marmot::MMNode* node)
    {
        // A failed assertion leaves just this helper, and the test goes on without the tap.
        ASSERT_NE(node, nullptr);
        const marmot::MMSize size = node->getContentSize();
        // The point is in the node's own space, so the anchor does not matter: a node of 160 × 60
        // is tapped at (80, 30).
        const marmot::MMPoint world = node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        h.kit.tap(world.x, world.y);
        frames();
    }
    // The rows a table shows, in index order.
    template <typename Row>
    std::vector<Row*> rowsOf(MMTableViewLayer* table)
    {
        return marmot::test::tableRows<Row>(table, 40);
    }
    template <typename T>
    T* topTip()
    {
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        auto* children = container ? container->getChildren() : nullptr;
        // No container, no children, or a last child of another type all give null; the last child
        // counts as the top one.
        if (children == nullptr || children->count() == 0) return nullptr;
        return dynamic_cast<T*>(children->objectAtIndex(children->count() - 1));
    }
    static void type(const std::string& text)
    {
        // The length is in bytes: "中" passes 3. The text goes to whatever has the keyboard, so the
        // field must be open first.
        marmot::MMIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    }
    // Presses a button of the text-input dialog (0 cancel, 1 confirm).
    void pressDialog(int index)
    {
        marmot::MMNode* button = ChatOC::getInstance()->button(index);
        ASSERT_NE(button, nullptr);
        // A node's position is given in its parent's space, so the parent does the conversion.
        const marmot::MMPoint at = button->getParent()->convertToWorldSpace(button->getPosition());
        h.kit.tap(at.x, at.y);
        frames();
    }
    // Writes the screen to build/…/tests/screenshots/social/<name>.png.
    void screenshot(const std::string& name)
    {
        // The host's notice of the home panel this test does not build.
        Singleton<MMToast>::getInstance()->complete();
        // Lets the completed toast leave the screen before the picture is taken.
        frames();
        const std::string folder = uikit::stagedResourceFolder() + "/../tests/screenshots/social";
        std::filesystem::create_directories(folder);
        h.kit.screenshot(folder + "/" + name + ".png");
    }

    // Shared with the reply handlers. This member is destroyed before the base class and its
    // server, so a reply running late still finds the state alive through its own pointer.
    std::shared_ptr<SocialState> social = std::make_shared<SocialState>();
    PostLog* posts = nullptr;
    HelpPage* host = nullptr;

private:
    // Skips the sequence number and the command name: "12 AddFriend 7002" gives 7002. A missing or
    // unreadable argument gives 0, which is no seeded player's id.
    static long long firstNumber(const Command& command)
    {
        std::istringstream words(command.line);
        std::string skip;
        long long value = 0;
        words >> skip >> skip >> value;
        return value;
    }

    void installReplies()
    {
        auto state = social;
        auto& server = h.server;
        server.onCommand("Speak", [](const Command& command) {
            const std::string::size_type at = command.line.find("Speak ");
            // 6 is the length of "Speak ". Bars turn into spaces, so "5 Speak a|b" comes back as
            // "a b". No lock is needed, as the social state is not touched.
            std::string text = at == std::string::npos ? "" : command.line.substr(at + 6);
            for (char& c : text)
                if (c == '|') c = ' ';
            return std::vector<Step>{Step::makeReply(kSpeak, line(kMe, kMyName, text, 1, 0))};
        });
        server.onCommand("GetFriends", [state](const Command&) {
            std::lock_guard<std::mutex> guard(state->lock);
            P::GetFriends reply;
            for (long long id : state->follows)
                if (const Player* p = state->player(id)) *reply.add_friendlist() = other(*p, 0);
            // Taken from the list as built, so a followed id without a player is neither listed
            // nor counted.
            reply.set_count(reply.friendlist_size());
            return std::vector<Step>{Step::makeReply(kGetFriends, reply)};
        });
        server.onCommand("GetMyFans", [state](const Command&) {
            std::lock_guard<std::mutex> guard(state->lock);
            P::GetFans reply;
            for (long long id : state->fans)
                if (const Player* p = state->player(id)) *reply.add_fanlist() = other(*p, 3);
            return std::vector<Step>{Step::makeReply(kGetFans, reply)};
        });
        server.onCommand("AddFriend", [state](const Command& command) {
            std::lock_guard<std::mutex> guard(state->lock);
            const long long id = firstNumber(command);
            P::AddFriend reply;
            const Player* p = state->player(id);
            bool followed = false;
            for (long long f : state->follows) followed = followed || f == id;
            // With 7001 followed from the start, adding 7002 succeeds once. A second try fails but
            // still carries the player's summary, and an unknown id fails with no summary.
            reply.set_success(p != nullptr && !followed);
            if (p) *reply.mutable_friend_() = other(*p, 0);
            if (reply.success()) state->follows.push_back(id);
            return std::vector<Step>{Step::makeReply(kAddFriend, reply)};
        });
        server.onCommand("DeleteFriend", [state](const Command& command) {
            std::lock_guard<std::mutex> guard(state->lock);
            const long long id = firstNumber(command);
            for (auto it = state->follows.begin(); it != state->follows.end(); ++it) {
                if (*it != id) continue;
                state->follows.erase(it);
                // erase() invalidates the iterator, so the loop must end here. The reply names the
                // id even if it was not followed.
                break;
            }
            P::DeleteFriend reply;
            reply.set_id(id);
            return std::vector<Step>{Step::makeReply(kDeleteFriend, reply)};
        });
        server.onCommand("ReadMail", [state](const Command&) {
            std::lock_guard<std::mutex> guard(state->lock);
            P::GetMails box;
            for (const P::Mail& wire : state->mailbox) *box.add_maillist() = wire;
            P::ReadMail read;
            read.set_success(true);
            // The mailbox goes out before the success reply, so the mails are already sent when
            // the client hears that the read succeeded.
            return std::vector<Step>{Step::makeReply(kGetMails, box), Step::makeReply(kReadMail, read)};
        });
        server.onCommand("GetAttach", [state](const Command& command) {
            std::lock_guard<std::mutex> guard(state->lock);
            P::GetAttach reply;
            reply.set_id(firstNumber(command));
            for (P::Mail& wire : state->mailbox) {
                if (wire.id() != reply.id() || !wire.hasattachment()) continue;
                // Clearing the flag makes a claim count once: the first GetAttach for a mail
                // awards 500 coins, the second answers with the id and no award.
                wire.set_hasattachment(false);
                reply.add_awardlist()->set_coin(500);
            }
            return std::vector<Step>{Step::makeReply(kGetAttach, reply)};
        });
        server.onCommand("SendMail", [state](const Command& command) {
            std::lock_guard<std::mutex> guard(state->lock);
            std::istringstream words(command.line);
            std::string skip, addressee;
            words >> skip >> skip >> addressee;
            // Success depends on the addressee's name alone, the player's own or a seeded one. The
            // mail itself is not added to the mailbox.
            bool known = addressee == kMyName;
            for (const Player& p : state->players) known = known || p.name == addressee;
            P::SendMail result;
            result.set_success(known);
            return std::vector<Step>{Step::makeReply(kSendMail, result)};
        });
        server.onCommand("ViewTeam", [](const Command&) {
            // The same team is returned whoever is asked for: 10 of 100 experience and no members.
            P::TeamInfo team;
            team.mutable_info()->set_exp(10);
            team.mutable_info()->set_nextlevelexp(100);
            return std::vector<Step>{Step::makeReply(kViewTeam, team)};
        });
    }

    // An index into the server's command log, which is never cut back; while it is 0, commands()
    // includes the sign-in.
    size_t m_mark = 0;
};

}  // namespace socialtest
