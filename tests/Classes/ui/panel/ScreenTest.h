#pragma once
// The main scene's screens on a headless screen against the stand-in game
// server: the character tables, a player signed in through the server (its
// lineup from the login frames), the real panel host with the home and
// lineup features registered, and the commands the server received.

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "tests/Classes/main/controller/CharacterControllerHarness.h"
#include "tests/support/game/StandInPlayerState.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/StagedGameResources.h"

namespace screentest {

// "x,y" of a point, for comparisons.
inline std::string pt(const marmot::MMPoint& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
    return text;
}

class ScreenTest : public charactertest::ControllerTest {
protected:
    explicit ScreenTest(const std::vector<std::string>& observed = defaultObserved(), int windowHeight = 960)
        : ControllerTest(observed, windowHeight)
    {
        marmot::test::searchStagedGameResources();
        MainSceneHooks::reset();
        HelpPage::clearRegistrationsForTests();
        LineupHooks::reset();
        registerMainSceneFeature();
        registerHomeFeature();
        registerLineupFeature();
    }
    ~ScreenTest() override
    {
        if (host) host->removeFromParentAndCleanup(true);
        h.kit.frame();
        MainSceneHooks::reset();
        HelpPage::clearRegistrationsForTests();
        LineupHooks::reset();
        MediaManager::resetForTests();
        // The home screen announces itself to the promotion overlay, which keeps it.
        Campaign::CampaignPrivate::destroyInstanceForTests();
    }

    // Signs in through the stand-in server with a lineup of `companions`
    // (position 1 is the hero) at `level`, the player's other `lists` and
    // `name`; true once the model is filled.
    bool signInWith(int level, std::vector<Vx::Protocol::Npc> companions,
                    const Vx::Protocol::AllInfo& lists = Vx::Protocol::AllInfo(), const std::string& name = "侠客")
    {
        Vx::Protocol::CharacterInfo me = playermodel::character(9000000000501LL, name, level);
        me.set_exp(150);
        me.set_nextlevelexp(300);
        me.set_coin(3000);
        me.set_dollar(50);
        me.set_stamina(12);
        me.set_qi(7);
        me.set_battlepower(1000);
        h.withUserController();
        marmot::test::StandInPlayerState::answerLogin(h.server, me, companions, lists);
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        return h.runUntil("uiCreateHelpPage") && PersonManager::shareManager()->getMe() != nullptr;
    }
    static std::vector<Vx::Protocol::Npc> lineupOf(int members)
    {
        std::vector<Vx::Protocol::Npc> list;
        for (int i = 0; i < members; ++i) {
            Vx::Protocol::Npc member = playermodel::npc(7001 + i, i == 0 ? 10002 : 10003 + i % 3, i + 1, 900 - i * 100);
            member.set_ismain(i == 0);
            list.push_back(member);
        }
        return list;
    }
    // The panel host on the running scene; it opens the home screen.
    HelpPage* openHost()
    {
        host = HelpPage::create();
        if (host) h.kit.scene()->addChild(host);
        frames(2);
        markCommands();
        return host;
    }
    void frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            h.frame();
            h.kit.frame();
        }
    }
    void switchTo(int type)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(type));
        frames();
    }
    template <typename T>
    T* panel()
    {
        return host ? dynamic_cast<T*>(host->getCurPanel()) : nullptr;
    }
    // The command lines after the sign-in (without the sequence number):
    // every one the client has written, and at least `count`.
    std::vector<std::string> commandsAfterLogin(size_t count = 0)
    {
        h.waitQuiet();
        if (count > 0) h.server.waitForCommands(m_loginCommands + count, marmot::test::kFaultWait);
        std::vector<std::string> out;
        const std::vector<std::string> all = h.server.commandLines();
        for (size_t i = m_loginCommands; i < all.size(); ++i) {
            const size_t space = all[i].find(' ');
            out.push_back(space == std::string::npos ? all[i] : all[i].substr(space + 1));
        }
        return out;
    }
    // Later commands count from here. The requests so far are taken as
    // answered: their loading indicator, which takes every touch, goes.
    void markCommands()
    {
        h.waitQuiet();
        m_loginCommands = h.server.commandLines().size();
        Singleton<UILoading>::getInstance()->removeLoading();
    }
    // A tap at the centre of a node, in design points.
    void tapNode(marmot::MMNode* node)
    {
        ASSERT_NE(node, nullptr);
        const marmot::MMSize size = node->getContentSize();
        const marmot::MMPoint world =
            node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        h.kit.tap(world.x, world.y);
        frames();
    }

    // A finger put down at (x, y), moved by (dx, dy) in steps and lifted, in
    // design points (y upwards), with a frame between the steps.
    void drag(float x, float y, float dx, float dy)
    {
        auto& screen = h.kit.harness();
        auto at = [](float v) { return static_cast<int>(v); };
        screen.mouseDown(at(x), at(960 - y));
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            screen.mouseMove(at(x + dx * i / steps), at(960 - (y + dy * i / steps)));
            frames();
        }
        screen.mouseUp(at(x + dx), at(960 - (y + dy)));
        frames();
    }

    HelpPage* host = nullptr;

private:
    size_t m_loginCommands = 0;
};

}  // namespace screentest
