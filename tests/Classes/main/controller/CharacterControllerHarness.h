#pragma once
// The character controller wired for tests: the small character tables, item
// and mount templates behind the template lookup, the session harness (its
// recorders, the UI kit on a headless screen and its stand-in game server)
// and the controller itself.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/LvUtils.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "tests/Classes/main/SessionTestHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/PlayerModelFixtures.h"
#include "tests/support/game/UiKitFixtures.h"

namespace charactertest {

// Keeps what a record posted with a notification showed: the poster
// releases it right after posting.
class RecordRecorder : public marmot::MMObject {
public:
    void on(marmot::MMObject* object)
    {
        auto* record = dynamic_cast<Character*>(object);
        seen.push_back(record ? record->typeId + ":" + record->name + ":" + std::to_string(record->kind) : "?");
    }
    std::vector<std::string> seen;
};

class ControllerTest : public ::testing::Test {
protected:
    explicit ControllerTest(const std::vector<std::string>& observed = defaultObserved(), int windowHeight = 960)
        : h(observed, windowHeight)
    {
        playermodel::fillItemTemplates(templates);
        playermodel::writeCharacterTables(files);
        playermodel::loadCharacterTables();
        controller = CharacterController::create();
        controller->retain();
        LvUtils::resetForTests();
        AnalyticsRecorder::shared()->resetForTests();
        AnalyticsTracker::getInstance()->resetForTests();
    }

    ~ControllerTest() override
    {
        controller->unsubscribeAll();
        controller->release();
        for (RecordRecorder* recorder : m_recorders) {
            marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(recorder);
            recorder->release();
        }
        playermodel::resetPlayerModel();
        UIHelper::resetForTests();
        AnalyticsRecorder::shared()->resetForTests();
        AnalyticsTracker::getInstance()->resetForTests();
    }

    static std::vector<std::string> defaultObserved()
    {
        return {"UILoginResult",   "uiCreateHelpPage",  "UIUpdateNPC",          "UIUpdatePersonData",
                "uiUpdataBag",     "UIUpdateBattlePower", "uiNewFun",            "UIUpdateChangeName",
                "UPDATEPANELPOINT", "UIViewTeam",        "UICardsUpdate",        "UICharacterShowNPC",
                "UIShowShilianchouNPC", "UICreateHeroResult", "UIReleaseSoul",   "UIEvolveLevel",
                "UIShowHuashenBudda", "UI_ShowCombineBudda", "uiBackPanel",      "UIGetAwardRemind"};
    }

    void deliver(const char* name, const google::protobuf::MessageLite* body = nullptr) { h.deliver(name, body); }
    void deliverBytes(const char* name, const std::string& bytes) { h.deliverBytes(name, bytes); }
    void deliver(const char* name, const google::protobuf::MessageLite& body) { deliver(name, &body); }

    // Closes the open boxes and the toast, so a step sees only what it shows.
    void clearScreen()
    {
        for (size_t open = h.boxCount(); open > 0; --open) Singleton<MessageBoxManager>::getInstance()->removeMsg();
        Singleton<MMToast>::getInstance()->complete();
    }

    static std::string word(const char* key) { return sessiontest::Harness::word(key); }

    // Signs in as character `id` (a successful login reply).
    Person* signIn(int64_t id = 501, int level = 10)
    {
        Vx::Protocol::Login login;
        login.set_label(0);
        *login.mutable_character() = playermodel::character(id, "侠客", level);
        deliver("CharacterLogin", login);
        return PersonManager::shareManager()->getMe();
    }

    RecordRecorder* recordObjects(const char* name)
    {
        auto* recorder = new RecordRecorder();
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            recorder, callfuncO_selector(RecordRecorder::on), name, nullptr);
        m_recorders.push_back(recorder);
        return recorder;
    }

    std::vector<std::string> objectsOf(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const auto& event : h.events) {
            if (event.name == name) out.push_back(event.object);
        }
        return out;
    }

    sessiontest::Harness h;
    // One resource tree: the one the harness's screen and session read.
    marmot::test::GameResourceFixture& files = h.files;
    uikit::TemplateTables templates;
    CharacterController* controller = nullptr;

private:
    std::vector<RecordRecorder*> m_recorders;
};

}  // namespace charactertest
