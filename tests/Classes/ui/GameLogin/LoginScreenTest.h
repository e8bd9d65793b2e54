/*
 * Brings up a complete login environment around each test and tears it down again, so a derived
 * test can go straight to loading a screen. The app service starts first because the test bed is
 * built on its address, and the notification log comes last. Tests file servers through the shared
 * ServerManager singleton and the shared user defaults, then call load() to put a screen on the
 * bed's scene. The toast, box and last-notification helpers read through the bed and the log, so
 * they work between SetUp and TearDown.
 */
#pragma once
// A login screen test: the stand-in app service, the login test bed with the
// staged layouts, a few servers in the server manager, and helpers to load a
// screen onto the headless scene and read its toasts and boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/GameLogin/LoginFeature.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"
#include "standin/StandInAppService.h"

namespace logintest {

using standin::StandInAppService;

class LoginScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion here ends SetUp and gtest skips the test body, so later steps may rely
        // on a started service.
        ASSERT_TRUE(service.start());
        // What the client sends the service is what these tests read.
        service.record();
        bed.reset(new marmot::test::LoginTestBed(files, service.baseUrl()));
        ASSERT_TRUE(bed->ok());
        registerLoginFeature();
        // Canned replies for three requests: an empty JSON array for notices, an empty text for
        // the client and an empty JSON object for the upgrade.
        service.script("notice", {standin::StandInAppService::resText("[]")});
        service.script("client", {standin::StandInAppService::resText("")});
        service.script("upgrade", {standin::StandInAppService::resText("{}")});
        log.reset(new marmot::test::NotificationLog(
            {"UI_SERVICE_CHECKED", "UI_LOGIN_OPT_OK", "UI_LOGIN_SHOW_REGIST", "UI_LOGIN_SHOW_LOGIN", "uiLoadOK",
             "uiQuit", "uiChangePanel", "DownLoadNext", "isChannelBind"}));
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the bed was given the service's address, so it goes
        // before the service stops.
        log.reset();
        bed.reset();
        service.stop();
    }

    marmot::MMUserDefault* defaults() { return marmot::MMUserDefault::sharedUserDefault(); }
    GameInfo* info() { return GameInfo::getInstance(); }

    // Files a server under its list number.
    ServerConfig* addServer(const std::string& key, const std::string& id, const std::string& name,
                            const std::string& status = "1", bool recommend = false)
    {
        ServerConfig* server = ServerConfig::create();
        server->setKey(key);
        server->setServerId(id);
        server->setName(name);
        server->setStatus(status);
        server->setRecommended(recommend);
        // The default status "1" without a recommendation is the pair the server picker shows as
        // "爆满".
        Singleton<ServerManager>::getInstance()->addServiceInfo(server);
        return server;
    }

    // Loads a layout with its loader and puts the root at the screen's centre.
    template <typename T>
    T* load(const char* name, marmot::extension::MMNodeLoader* loader, bool withFrame = false)
    {
        marmot::MMNode* node = withFrame ? UIHelper::getCCBLayer("mmb/", name, loader, nullptr, "CommonInfo",
                                                                 CommonInfoLoader::loader())
                                         : UIHelper::getCCBLayer("mmb/", name, loader, nullptr);
        // A layout that failed to load and a root of another class both give null here, before the
        // scene is touched, so callers check the result first.
        T* screen = dynamic_cast<T*>(node);
        if (screen == nullptr) return nullptr;
        screen->setPosition(SmartRes::sharedRes()->getCenter());
        bed->kit().scene()->addChild(screen);
        return screen;
    }

    std::string toast() { return bed->kit().toastText(); }
    static std::string word(const char* key) { return WordController::GetInstance()->GetWordByKey(key); }
    std::vector<std::string> boxes() { return bed->kit().boxTexts(); }
    MessageBox* lastBox()
    {
        std::vector<MessageBox*> all = bed->kit().boxes();
        return all.empty() ? nullptr : all.back();
    }
    std::string last(const std::string& name) { return marmot::test::LoginTestBed::lastText(*log, name); }

    // Declared before the bed that is built from it, so it is constructed earlier and destroyed
    // later.
    marmot::test::GameResourceFixture files;
    standin::StandInAppService service{{"Kq7mVex", "Rb3sLw9Z", "com.vedor.morvane", "op", "us"}};
    std::unique_ptr<marmot::test::LoginTestBed> bed;
    std::unique_ptr<marmot::test::NotificationLog> log;
};

}  // namespace logintest
