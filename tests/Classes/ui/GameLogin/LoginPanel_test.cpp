// The login screen from its layout: the server it enters, the start and
// guest buttons' refusals, the stored account's sign-in and its rejection,
// the channel sign-in's answer, the views it switches, and the hand-over to
// hero creation.
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include <functional>

#include "Classes/main/Validation.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/GameLogin/LoginAccountLayer.h"
#include "Classes/ui/GameLogin/LoginPanel.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "Classes/ui/GameLogin/ServiceNewLayer.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/announcements/AnnounceHttp.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/support/MMNotificationCenter.h"
#include "extensions/network/MMHttpClient.h"

using namespace marmot;
using namespace logintest;

namespace {

// Stored settings and the server list are put in place first, then open() builds the panel from
// them, and the tests drive it by calling its handlers, posting notifications or clicking through
// the window. bed->settle() separates the requests made by opening the panel from those a test
// causes afterwards.
class LoginPanelTest : public LoginScreenTest {
protected:
    // The null check is an EXPECT, so a failed load still returns null to the caller. The server
    // list and the defaults have to be set before the call.
    LoginPanel* open()
    {
        LoginPanel* panel = load<LoginPanel>("LoginPanel", LoginPanelLoader::loader());
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    std::string serverLabels(LoginPanel* panel)
    {
        return std::string(panel->getServerNumberLabel()->getString()) + "|" + panel->getServerNameLabel()->getString();
    }
    void post(const char* name, MMObject* object = nullptr)
    {
        MMNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
    }
    // The shown menu item under `root` that calls `selector` of `target`.
    static MMMenuItem* item(MMNode* root, MMObject* target, SEL_MenuHandler selector)
    {
        // A hidden node ends the search for its whole subtree, so a button in a view that is not
        // shown is not found, even if the button itself counts as visible.
        if (root == nullptr || !root->isVisible()) return nullptr;
        auto* found = dynamic_cast<MMMenuItem*>(root);
        // Target and selector must both match. A node that is no menu item, or a different one, is
        // still searched further down.
        if (found != nullptr && found->getTarget() == target && found->getSelector() == selector) return found;
        MMArray* children = root->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
            if (MMMenuItem* inner = item(static_cast<MMNode*>(children->objectAtIndex(i)), target, selector))
                return inner;
        return nullptr;
    }
    // A click on the middle of `node`, through the window.
    void clickOn(MMNode* node)
    {
        ASSERT_NE(node, nullptr);
        const MMSize size = node->getContentSize();
        // The middle is taken in the node's own coordinates and then converted: a 120 by 40 button
        // gives (60, 20), which the node's position and scale, and those of its parents, turn into
        // the point to tap.
        const MMPoint world = node->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
        bed->kit().tap(world.x, world.y);
        bed->kit().frame();
    }
};

TEST_F(LoginPanelTest, TheStoredPickOrTheHighestListNumberIsEntered)
{
    // An empty server list: the layout's texts, and a start asks to pick.
    LoginPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getServerNameLabel()->getString(), "请选择服务器");
    EXPECT_STREQ(panel->getVersionLabel()->getString(), "V1.0.0");
    EXPECT_TRUE(panel->getNodeNodata()->isVisible());
    EXPECT_FALSE(panel->getNodeData()->isVisible());
    panel->onStartGame();
    EXPECT_EQ(toast(), word("PChooseAServerGame"));
    panel->removeFromParentAndCleanup(true);

    // Keys 1, 2 and 10: the largest by number; "s1" naming a gone server too.
    addServer("1", "a", "云岭");
    addServer("2", "b", "青丘", "2");
    addServer("10", "c", "昆仑");
    // The list holds no key "7", so the panel falls back to the largest key and stores that as the
    // new pick. Compared as text, "2" would beat "10"; the expected "10区" shows that the keys are
    // compared as numbers.
    defaults()->setStringForKey("s1", "7");
    defaults()->setStringForKey("username", "hero01");
    panel = open();
    EXPECT_EQ(serverLabels(panel), "10区|昆仑");
    EXPECT_EQ(defaults()->getStringForKey("s1"), "10");
    EXPECT_EQ(defaults()->getIntegerForKey("lastCount"), 1);
    EXPECT_TRUE(panel->getNodeData()->isVisible());
    EXPECT_FALSE(panel->getNodeNodata()->isVisible());
    panel->removeFromParentAndCleanup(true);

    // Now the stored pick exists, so it wins over the higher key 10, and the "lastCount" of 3 is
    // left as it was.
    defaults()->setStringForKey("s1", "2");
    defaults()->setIntegerForKey("lastCount", 3);
    panel = open();
    EXPECT_EQ(serverLabels(panel), "2区|青丘");
    EXPECT_EQ(defaults()->getIntegerForKey("lastCount"), 3);
    // The state is the character '2', as in the status text given to addServer, not the number 2.
    EXPECT_EQ(panel->getServerState(), '2');
}

TEST_F(LoginPanelTest, AServerInMaintenanceOrNotYetOpenIsRefusedAndTheListAskedAgain)
{
    struct Case {
        const char* status;
        const char* toast;
    };
    const Case cases[] = {{"2", "ServerMaintain"}, {"3", "ServerNoOpen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        addServer("1", "a", "云岭", c.status);
        defaults()->setStringForKey("s1", "1");
        service.script("server", {standin::StandInAppService::resText("[]")});
        LoginPanel* panel = open();
        // What opening the panel asked for (notices, the client version)
        // arrives first, however long the transfers take.
        ASSERT_TRUE(bed->settle());
        // Only calls from this index on belong to the start. The whole list of their types is
        // compared, so a "login" sent along with "server" would fail the test.
        const size_t before = service.calls().size();
        panel->onStartGame();
        EXPECT_EQ(toast(), word(c.toast));
        ASSERT_TRUE(bed->settle());
        std::vector<std::string> types;
        for (size_t i = before; i < service.calls().size(); i++) types.push_back(service.calls()[i].urlType);
        EXPECT_EQ(types, std::vector<std::string>{"server"});
        panel->removeFromParentAndCleanup(true);
    }
}

TEST_F(LoginPanelTest, ARejectedStoredAccountIsForgottenAndOtherFailuresKeepIt)
{
    addServer("1", "a", "云岭");
    defaults()->setStringForKey("s1", "1");
    defaults()->setStringForKey("username", "hero01");
    defaults()->setStringForKey("password", "pw1234");
    // The first start gets "5", a failure that leaves the stored account alone; the second gets
    // "3", a wrong account or password, which clears both values. The order matters, because "3"
    // wipes the account that the other start needs.
    service.script("login", {standin::StandInAppService::resText("5"), standin::StandInAppService::resText("3")});
    LoginPanel* panel = open();
    ASSERT_TRUE(bed->settle());

    panel->onStartGame();
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(toast(), word("LoginFailureR"));
    EXPECT_EQ(defaults()->getStringForKey("username"), "hero01");
    EXPECT_FALSE(bed->kit().loadingShown());

    panel->onStartGame();
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(toast(), word("AccountOrPasswordW"));
    EXPECT_EQ(defaults()->getStringForKey("username"), "");
    EXPECT_EQ(defaults()->getStringForKey("password"), "");
    EXPECT_TRUE(panel->getNodeNodata()->isVisible()) << "the start view was rebuilt";
    EXPECT_EQ(panel->getCurrentView(), LoginPanel::kStartView);
    EXPECT_FALSE(bed->kit().localLoadingShown());
    // The stored account went out, rotated.
    EXPECT_NE(service.calls().back().content.find("\"uuid\":\"hero01\""), std::string::npos);
}

TEST_F(LoginPanelTest, GuestPlayAsksFirstAndACreatedGuestIsKept)
{
    addServer("1", "a", "云岭");
    defaults()->setStringForKey("s1", "1");
    // The answer is an array: its first entry ends up in "GuestA" and its third becomes the
    // session's token.
    service.script("onegen",
                   {standin::StandInAppService::resText(R"(["guest7","pw7","feedfacefeedfacefeedfacefeedface"])")});
    LoginPanel* panel = open();
    ASSERT_TRUE(bed->settle());
    // onGuest() puts up the question, and confirming it starts the request. The loading cover is
    // checked before settle(), because it need not outlast the answer.
    panel->onGuest();
    ASSERT_EQ(boxes(), std::vector<std::string>{word("DirectPlayAndC")});
    lastBox()->sure();
    EXPECT_TRUE(bed->kit().loadingShown());
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(defaults()->getStringForKey("GuestA"), "guest7");
    EXPECT_EQ(info()->getToken(), "feedfacefeedfacefeedfacefeedface");
    EXPECT_TRUE(info()->getLogined()) << "the connection to the game server was started";
    EXPECT_EQ(service.urlTypes().back(), "onegen");
}

TEST_F(LoginPanelTest, ViewsSwitchOnTheLoginNotifications)
{
    addServer("1", "a", "云岭");
    defaults()->setStringForKey("s1", "1");
    // The panel's children are told apart by tag: 1 is the start view, 2 the server view, 3 the
    // sign-in layer and 4 the registration layer. Views 1 and 2 are shown or hidden, while layers
    // 3 and 4 are removed when they are left.
    LoginPanel* panel = open();
    panel->onAccount();
    EXPECT_EQ(panel->getCurrentView(), LoginPanel::kAccountView);
    EXPECT_NE(dynamic_cast<LoginAccountLayer*>(panel->getChildByTag(3)), nullptr);
    EXPECT_FALSE(panel->getChildByTag(1)->isVisible());

    post("UI_LOGIN_SHOW_REGIST");
    auto* regist = dynamic_cast<LoginRegistLayer*>(panel->getChildByTag(4));
    ASSERT_NE(regist, nullptr);
    EXPECT_EQ(regist->getMode(), 0);
    EXPECT_EQ(panel->getChildByTag(3), nullptr) << "the sign-in layer was removed";
    post("UI_LOGIN_SHOW_LOGIN");
    // Posted without an object above and with one here, the notification gives mode 1 in place of
    // mode 0.
    post("UI_LOGIN_SHOW_REGIST", panel);
    regist = dynamic_cast<LoginRegistLayer*>(panel->getChildByTag(4));
    ASSERT_NE(regist, nullptr);
    EXPECT_EQ(regist->getMode(), 1) << "with an object: the guest account becomes a registered one";

    post("UI_LOGIN_OPT_OK");
    EXPECT_EQ(panel->getChildByTag(4), nullptr);
    EXPECT_TRUE(panel->getChildByTag(1)->isVisible());

    panel->onService();
    EXPECT_EQ(panel->getCurrentView(), LoginPanel::kServerView);
    EXPECT_NE(dynamic_cast<ServiceNewLayer*>(panel->getChildByTag(2)->getChildByTag(LoginPanel::kPickerTag)), nullptr);
    post("UI_SERVICE_CHECKED");
    EXPECT_EQ(panel->getCurrentView(), LoginPanel::kStartView);
    EXPECT_FALSE(panel->getChildByTag(2)->isVisible());
}

TEST_F(LoginPanelTest, TheServerViewWithoutAListAsksForIt)
{
    LoginPanel* panel = open();
    // Opening has to finish first, so that the list scripted next goes to the request made by
    // onService().
    ASSERT_TRUE(bed->settle());
    service.script("server", {standin::StandInAppService::resText(R"([{"server_id":"9","name":"云岭","status":"1"}])")});
    panel->onService();
    EXPECT_EQ(extension::MMHttpClient::getInstance()->getTimeoutForConnect(), 10);
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(panel->getCurrentView(), LoginPanel::kStartView) << "the list's answer goes back to the start";
    // The server's id is "9", yet the label says 1: the number shown does not come from
    // "server_id".
    EXPECT_EQ(serverLabels(panel), "1区|云岭");
}

TEST_F(LoginPanelTest, AChannelSignInBecomesTheSessionsAccount)
{
    LoginPanel* panel = open();
    // The channel's answer is an array with the user id first and the token second. The one token
    // becomes both the SDK token and the session's token.
    MMArray* answer = MMArray::create();
    answer->addObject(MMString::create(""));
    answer->addObject(MMString::create("0123456789abcdef0123456789abcdef"));
    post("SDKLOGIN", answer);
    EXPECT_EQ(defaults()->getStringForKey("username"), " ") << "an empty channel user id is kept as one space";
    EXPECT_TRUE(info()->getSDKLogined());
    EXPECT_EQ(info()->getSDKToken(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(info()->getToken(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(log->count("UI_LOGIN_OPT_OK"), 1u);
    (void)panel;
}

// Leaving takes both a result of "1" and the id "0". The three posts try "1" with id 5, "0" with
// id 0 and "1" with id 0, and only the last removes the panel and marks the player as new.
TEST_F(LoginPanelTest, AnAccountWithoutAHeroGoesOnToHeroCreationOnlyWhenTheIdIsZero)
{
    LoginPanel* panel = open();
    Person* me = new Person();
    me->id = "5";
    PersonManager::shareManager()->setMe(me);
    // After this release the manager's reference keeps the object, so the test can go on changing
    // me->id and the panel sees the change.
    me->release();
    post("UILoginResult", MMString::create("1"));
    EXPECT_EQ(panel->getParent(), bed->kit().scene()) << "a player with a hero stays until the main view comes";
    me->id = "0";
    post("UILoginResult", MMString::create("0"));
    EXPECT_EQ(panel->getParent(), bed->kit().scene());
    EXPECT_FALSE(info()->getIsNew());
    panel->retain();
    post("UILoginResult", MMString::create("1"));
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_TRUE(info()->getIsNew());
    panel->release();
}

// The login notices that come after the player has tapped a button of the
// screen (the service slow to answer on a busy machine) do not pop up over
// what his tap opened: they wait under the notices button, and his next
// click goes where he aimed it. They popped up over 游客登录's prompt and
// took that click. Every button that begins the player's way is a case: the
// start and guest buttons, the account sign-in, the server picker and the
// account switch.
TEST_F(LoginPanelTest, LateNoticesLeaveATapMadeBeforeThemToThePlayer)
{
    struct Case {
        const char* button;
        // A stored account shows the start view's buttons, none the new player's.
        bool storedAccount;
        // What the click opened, still the player's after the notices came.
        std::function<void(LoginPanel*)> opened;
    };
    // Number of service calls just before the click. The "onStartGame" check captures it by
    // reference, because the value is set in the loop below, after the cases have been built.
    size_t callsAtClick = 0;
    const Case cases[] = {
        {"onGuest", false,
         [this](LoginPanel*) {
             MessageBox* prompt = lastBox();
             ASSERT_NE(prompt, nullptr);
             // The click goes through the window at the button's place, not straight to sure(), so
             // anything lying over the prompt would take it.
             clickOn(item(prompt, prompt, prompt->onResolveCCBCCMenuItemSelector(prompt, "sure")));
             ASSERT_TRUE(bed->settle());
             EXPECT_EQ(defaults()->getStringForKey("GuestA"), "guest7") << "the click on 确定 was lost";
         }},
        {"onAccount", false,
         [](LoginPanel* panel) { EXPECT_EQ(panel->getCurrentView(), LoginPanel::kAccountView); }},
        {"onService", false,
         [](LoginPanel* panel) { EXPECT_EQ(panel->getCurrentView(), LoginPanel::kServerView); }},
        {"onStartGame", true,
         [this, &callsAtClick](LoginPanel*) {
             // The stored account's sign-in, or the server list asked again
             // when the server is not open: the start's own request.
             ASSERT_TRUE(bed->settle());
             const std::vector<std::string> types = service.urlTypes();
             // If 3 calls were made before the click, index 3 is the first one after it; the
             // ASSERT makes sure that it exists before it is read.
             ASSERT_GT(types.size(), callsAtClick) << "the start asked nothing";
             EXPECT_TRUE(types[callsAtClick] == "login" || types[callsAtClick] == "server") << types[callsAtClick];
         }},
        {"onTurnAccount", true,
         [](LoginPanel* panel) { EXPECT_EQ(panel->getCurrentView(), LoginPanel::kAccountView); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        addServer("1", "a", "云岭");
        defaults()->setStringForKey("s1", "1");
        // The cases share one store, and the guest case writes "GuestA", so account and guest are
        // set afresh for each case.
        defaults()->setStringForKey("username", c.storedAccount ? "hero01" : "");
        defaults()->setStringForKey("password", c.storedAccount ? "pw1234" : "");
        defaults()->setStringForKey("GuestA", "");
        service.script("onegen",
                       {standin::StandInAppService::resText(R"(["guest7","pw7","feedfacefeedfacefeedfacefeedface"])")});
        LoginPanel* panel = open();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(bed->settle());
        ASSERT_EQ(panel->getChildByTag(LoginPanel::kNoticeTag), nullptr) << "no notices yet";
        callsAtClick = service.urlTypes().size();
        // item() finds shown buttons only, so a case whose stored account does not bring up its
        // button fails here.
        clickOn(item(panel, panel, panel->onResolveCCBCCMenuItemSelector(panel, c.button)));

        // Now the notices come.
        std::string reply = R"({"res":"[{\"n_title\":\"公告\",\"n_content\":\"维护已完成\"}]"})";
        // The reply is handed straight to json_analysis(), which fixes its arrival right after the
        // click. "res" is a string that holds JSON itself, hence the escaped quotes.
        AnnounceHttp* late = new AnnounceHttp();
        late->retain();
        late->json_analysis(reply);
        late->release();
        bed->kit().frame();
        bed->kit().frame();
        if (std::string(c.button) == "onGuest")
            bed->kit().screenshot(uikit::stagedResourceFolder() + "/../screenshots/login/late-notices.png");
        EXPECT_EQ(panel->getChildByTag(LoginPanel::kNoticeTag), nullptr) << "the notices popped up over the tap";
        EXPECT_TRUE(panel->getNoticeButton()->isVisible()) << "the notices wait under their button";
        c.opened(panel);

        // The player's own tap on the button shows them.
        panel->giveInfo(nullptr);
        // Shows that the notices were kept for the button and not dropped.
        EXPECT_NE(panel->getChildByTag(LoginPanel::kNoticeTag), nullptr);
        // The boxes and the loading cover are managed by singletons that outlive the panel, so
        // they are cleared by hand. The loop ends after four removals at the latest, even if a box
        // stays.
        for (int i = 0; i < 4 && lastBox() != nullptr; ++i) Singleton<MessageBoxManager>::getInstance()->removeMsg();
        Singleton<UILoading>::getInstance()->removeLoading();
        panel->removeFromParentAndCleanup(true);
        // Requests still under way finish here, so that they do not count toward the next case.
        ASSERT_TRUE(bed->settle());
    }
}

}  // namespace
