#pragma once
// Shared set-up of the main scene's tests: the UI kit on a headless screen
// (staged layouts, sheets and texts), the feature hooks emptied on both
// ends, recorders of notifications, a player record double behind the
// player hooks and test panels registered by type.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/manager/PanelManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

namespace mainscene {

// A full-screen panel of a type, as a feature's panel would file itself.
class TestPanel : public MMPanel {
public:
    static TestPanel* create(int type)
    {
        auto* panel = new TestPanel();
        if (!panel->init()) {
            delete panel;
            return nullptr;
        }
        panel->setPanelType(type);
        panel->autorelease();
        return panel;
    }
};

// Records the notifications of some names with their integer or text, in
// order.
class Posts {
public:
    explicit Posts(std::initializer_list<std::string> names) : m_posts(names)
    {
        m_posts.setHook([this](const std::string& name, marmot::MMObject* object) {
            log.push_back({name, valueOf(object)});
        });
    }
    std::vector<std::string> of(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const auto& entry : log)
            if (entry.first == name) out.push_back(entry.second);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> log;

private:
    static std::string valueOf(marmot::MMObject* object)
    {
        if (auto* number = dynamic_cast<marmot::MMInteger*>(object)) return std::to_string(number->getValue());
        if (auto* text = dynamic_cast<marmot::MMString*>(object)) return text->getString();
        return std::string();
    }
    marmot::test::NotificationLog m_posts;
};

class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.ok());
        MainSceneHooks::reset();
        HelpPage::clearRegistrationsForTests();
        GameInfo::destroyInstanceForTests();
        MainSceneHooks::playerValue = [this](MainSceneHooks::PlayerValue which) { return player[which]; };
        MainSceneHooks::setPlayerValue = [this](MainSceneHooks::PlayerValue which, const std::string& value) {
            player[which] = value;
        };
        MainSceneHooks::hasPlayer = [] { return true; };
        player[MainSceneHooks::PlayerValue::Level] = "50";
    }
    void TearDown() override
    {
        if (host != nullptr) host->removeFromParentAndCleanup(true);
        kit.frame();
        MainSceneHooks::reset();
        HelpPage::clearRegistrationsForTests();
        GameManager::resetForTests();
        GameInfo::destroyInstanceForTests();
        // The device report went out on this screen's scheduler.
        marmot::extension::MMHttpClient::destroyInstance();
        StoreUtils::resetForTests();
    }

    // Registers a test panel for each type; counts the panels built.
    void registerPanels(const std::vector<int>& types)
    {
        for (int type : types) {
            HelpPage::setPanelBuilder(type, [this, type](HelpPage* owner) {
                EXPECT_EQ(owner, host == nullptr ? owner : host);
                ++built[type];
                return TestPanel::create(type);
            });
        }
    }
    // A panel host on the running scene.
    HelpPage* openHost()
    {
        host = HelpPage::create();
        if (host != nullptr) kit.scene()->addChild(host);
        kit.frame();
        return host;
    }
    void post(const char* name, marmot::MMObject* object = nullptr)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
    }
    void switchTo(int type) { post("uiChangePanel", marmot::MMInteger::create(type)); }
    int currentType()
    {
        MMPanel* panel = host ? host->getCurPanel() : nullptr;
        return panel ? panel->getPanelType() : -1;
    }

    marmot::test::GameResourceFixture files;
    uikit::KitScreen kit{files};
    HelpPage* host = nullptr;
    std::map<int, int> built;
    std::map<MainSceneHooks::PlayerValue, std::string> player;
};

}  // namespace mainscene
