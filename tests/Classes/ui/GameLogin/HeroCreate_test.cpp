// Hero creation: the first hero and name, switching heroes, typed names
// measured against six characters, the refusals at start, the guide question
// and the creation command the game server receives.
#include "tests/Classes/ui/GameLogin/LoginScreenTest.h"

#include <cstdlib>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/UserController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/GameLogin/HeroCreatePanel.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "standin/StandInGameServer.h"
#include "tests/support/game/WireQuiet.h"

using namespace marmot;
using namespace logintest;

namespace {

class HeroCreateTest : public LoginScreenTest {
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        ConfigHelper helper;
        PersonManager* persons = PersonManager::shareManager();
        persons->initHeroName(nullptr, &helper);
        persons->initManName(nullptr, &helper);
        persons->initWomanName(nullptr, &helper);
        panel = load<HeroCreatePanel>("HeroCreatePanel", HeroCreatePanelLoader::loader());
        ASSERT_NE(panel, nullptr);
    }
    void post(const char* name, MMObject* object = nullptr)
    {
        MMNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
    }
    // A typed name as the text-input alert hands it over (retained).
    void type(const char* text)
    {
        MMString* typed = new MMString(text);
        post("Data_FromUIAlertView", typed);
    }
    bool menuOn() { return panel->getMenu()->isTouchEnabled(); }
    // Frames until the server has `count` commands (the session runs on the
    // message pump), each after the wire has gone quiet; false after 200.
    bool framesUntil(standin::StandInGameServer& server, size_t count)
    {
        for (int i = 0; i < 200 && server.commandLines().size() < count; i++) {
            test::waitWireQuiet(server);
            bed->frame();
        }
        test::waitWireQuiet(server);
        return server.commandLines().size() >= count;
    }

    HeroCreatePanel* panel = nullptr;
};

TEST_F(HeroCreateTest, TheManFirstWithALadysNameThenEachHeroItsOwn)
{
    EXPECT_EQ(panel->getSelectedHero(), 1);
    EXPECT_FALSE(panel->getHeroName().empty());
    EXPECT_GT(panel->getMaxNameWidth(), 0);
    const std::string first = panel->getHeroName();
    panel->onSelectHero(panel->getHeroButton(1));
    EXPECT_EQ(panel->getHeroName(), first) << "the selected hero changes nothing";

    type("拓拔野");
    panel->onSelectHero(panel->getHeroButton(2));
    EXPECT_EQ(panel->getSelectedHero(), 2);
    EXPECT_NE(panel->getHeroName(), "拓拔野") << "a typed name gives way to a random one";
    // The caption at once, the big picture after its fade.
    MMSpriteFrameCache* frames = MMSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_TRUE(panel->getCaption()->isFrameDisplayed(frames->spriteFrameByName("ft_juese_03.png")));
    EXPECT_TRUE(panel->getHeroPicture()->isFrameDisplayed(frames->spriteFrameByName("bg_juese_05.png")));
    for (int i = 0; i < 40; i++) bed->frame();
    EXPECT_TRUE(panel->getHeroPicture()->isFrameDisplayed(frames->spriteFrameByName("bg_juese_06.png")));
    EXPECT_EQ(panel->getHeroPicture()->getOpacity(), 255);
}

// The dice always shows another name, however often the tables' few names
// come up again.
TEST_F(HeroCreateTest, TheDiceAlwaysShowsAnotherName)
{
    std::srand(7);
    for (int roll = 0; roll < 1000; ++roll) {
        const std::string before = panel->getHeroName();
        panel->callBackRandomName();
        ASSERT_NE(panel->getHeroName(), before) << "roll " << roll;
    }
}

TEST_F(HeroCreateTest, TypedNamesAreMeasuredAgainstSixCharacters)
{
    type("拓拔野与姑射");
    EXPECT_EQ(panel->getHeroName(), "拓拔野与姑射") << "exactly as wide is accepted";
    type("拓拔野与姑射仙");
    EXPECT_EQ(toast(), "名字过长，最多为6个汉字。");
    EXPECT_EQ(panel->getHeroName(), "拓拔野与姑射");
    // The entry takes any white space, control character or stray byte; start
    // refuses them all alike: a tab or a line feed would break the creation
    // command, a full-width or no-break space is a space to the player, and
    // bytes that are not UTF-8 are no name.
    for (const char* blank : {"Ann Lee", "Ann\tLee", "Ann\nLee", "Ann\rLee", "拓拔\u3000野", "Ann\u00a0Lee",
                              "Ann\x7fLee", "Ann\xffLee"}) {
        type(blank);
        EXPECT_EQ(panel->getHeroName(), blank) << "the entry takes it";
        Singleton<MMToast>::getInstance()->complete();
        panel->callBackStart();
        EXPECT_EQ(toast(), "名称中不能包含空格") << blank;
    }
    type("");
    panel->callBackStart();
    EXPECT_EQ(toast(), "名字不能为空");

    // Without the text-input alert of the chat feature the name button does nothing.
    panel->callBackName();
    std::vector<std::string> asked;
    LoginHooks::showAlertView = [&](const std::string& title, const std::string&, const std::string&,
                                    const std::string&, const std::string& text, int limit) {
        asked.push_back(title + "|" + text + "|" + std::to_string(limit));
    };
    panel->callBackName();
    EXPECT_EQ(asked, std::vector<std::string>{"角色名输入框||255"});
}

TEST_F(HeroCreateTest, StartSendsTheCreationAndARefusalEnablesTheMenuAgain)
{
    standin::StandInGameServer server;
    server.record();
    info()->setServerIP("127.0.0.1");
    info()->setServerPort(server.port());
    // The user controller answers "connected" with the login.
    UserController* users = UserController::create();
    users->retain();
    GameManager::shareManager()->initConnection("guest7", "token");
    ASSERT_TRUE(framesUntil(server, 1));

    type("云中君");
    panel->onSelectHero(panel->getHeroButton(2));
    type("云中君");
    // The default: the guide runs, no question, the menu waits for the answer.
    ASSERT_TRUE(info()->getIsNeedshowGuide());
    panel->callBackStart();
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(menuOn());
    EXPECT_FALSE(info()->getIsSkipNewplayerGuide());
    ASSERT_TRUE(framesUntil(server, 2));
    EXPECT_NE(server.commandLines().back().find("CreateCharacter 云中君 10902"), std::string::npos)
        << server.commandLines().back();
    post("UICreateHeroResult");
    EXPECT_TRUE(menuOn());

    // Without the guide flag: the question; closing it sends nothing.
    info()->setIsNeedshowGuide(false);
    panel->callBackStart();
    ASSERT_EQ(boxes(), std::vector<std::string>{"点击确定按钮，可以跳过新手引导，直接开始游戏。"});
    Person* me = new Person();
    PersonManager::shareManager()->setMe(me);
    me->release();
    lastBox()->sure();
    EXPECT_TRUE(info()->getIsSkipNewplayerGuide());
    EXPECT_EQ(me->battlePower, "1783");
    EXPECT_EQ(me->oldBattlePower, "1783");
    EXPECT_TRUE(menuOn());
    GameManager::resetForTests();
    MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(users);
    users->release();
}

}  // namespace
