// The temple joins start-up: its task and level tables, the sect tables, the task index the
// panel host stores from "CurrentTempleTask", the believer requirement the
// home screen's player information reads, and the temple screen (panel type
// 17), opened by the panel host from "CurrentTempleTask" or by the guide.

#include <cstdlib>
#include <string>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/SectarianManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TempleLevelData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/homePage/BaseInfo.h"
#include "Classes/ui/OpeningComicsStep/OpeningComicsStep.h"
#include "Classes/ui/guide/LvUpAwardPanel.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/object/TempleGhostInMy.h"
#include "Classes/ui/panel/shenmiao/GoastLayer.h"
#include "Classes/ui/panel/shenmiao/RobbyInfoCell.h"
#include "Classes/ui/panel/shenmiao/RobbyInfoPanel.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/panel/shenmiao/TempleScreens.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

namespace {

TempleRun* loadTempleRun()
{
    auto* screen = dynamic_cast<TempleRun*>(UIHelper::getCCBLayer("mmb/", "TempleRun", TempleRunLoader::loader(), nullptr));
    if (screen == nullptr) marmot::MMLog("Temple: the temple screen does not load");
    return screen;
}

// The ghosts in the player's temple and the harassment results: the
// overlay for the next ghost (the last received first) and the results
// panel with its rows.
void registerTempleGhostScreens()
{
    MMTableViewLayer::registerRowLoader(CellType_RobbyInfoCell, [] { return RobbyInfoCellLoader::loader(); });
    TempleRunHooks::makeGhostOverlay = [](TempleRun*) -> marmot::MMNode* {
        TempleManager* temple = TempleManager::shareManager();
        marmot::MMArray* ghosts = temple->getCatchableGoasts();
        const int index = temple->m_nGoastCount - 1;
        if (ghosts == nullptr || index < 0 || index >= static_cast<int>(ghosts->count())) {
            marmot::MMLog("Temple: %d ghosts to show, but %u in the temple; none shown", temple->m_nGoastCount,
                          ghosts ? ghosts->count() : 0u);
            return nullptr;
        }
        return GoastLayer::create(dynamic_cast<TempleGhostInMy*>(ghosts->objectAtIndex(index)));
    };
    TempleRunHooks::openResults = [](TempleRun* screen) {
        auto* panel = dynamic_cast<RobbyInfoPanel*>(
            UIHelper::getCCBLayer("mmb/", "RobbyInfoPanel", RobbyInfoPanelLoader::loader(), nullptr));
        if (panel == nullptr) {
            marmot::MMLog("Temple: the harassment results do not load");
            return;
        }
        // The screen's own origin may lie anywhere (it sits at the centre).
        panel->setPosition(screen->convertToNodeSpace(SmartRes::sharedRes()->getCenter()));
        screen->addChild(panel, RobbyInfoPanel::kZOrder);
    };
}

}  // namespace

void registerTempleFeature()
{
    registerTempleGhostScreens();
    GameManager::setConfigLoader("TempleManager::initTempleTask", [](ConfigHelper* helper) {
        TempleManager::shareManager()->initTempleTask(nullptr, helper);
    });
    GameManager::setConfigLoader("TempleManager::initTempleLevel", [](ConfigHelper* helper) {
        TempleManager::shareManager()->initTempleLevel(nullptr, helper);
    });
    GameManager::setConfigLoader("SectarianManager::inititle", [](ConfigHelper* helper) {
        Singleton<SectarianManager>::getInstance()->inititle(nullptr, helper);
    });
    GameManager::setConfigLoader("SectarianManager::initMapData", [](ConfigHelper* helper) {
        Singleton<SectarianManager>::getInstance()->initMapData(nullptr, helper);
    });
    MainSceneHooks::setTempleTaskIndex = [](const std::string& index) {
        TempleManager::shareManager()->setTempleTaskIndex(index);
    };
    // The opening comic hands the temple its first task; the level-up panel
    // shows the temple's level and that level's awards.
    OpeningComicsStep::setTempleTaskIndex = [](const char* index) {
        TempleManager::shareManager()->setTempleTaskIndex(index ? index : "");
    };
    LvUpAwardSources::templeLevel = []() {
        Person* me = PersonManager::shareManager()->getMe();
        return me ? atoi(me->templeLevel.c_str()) : -1;
    };
    LvUpAwardSources::templeRewards = [](int level) {
        TempleLevelData* row = TempleManager::shareManager()->getTempleLevelDataByLevel(std::to_string(level));
        return row ? row->rewardStr : std::string();
    };
    BaseInfo::setBelieverRequirementSource([](int templeLevel) {
        TempleLevelData* row = TempleManager::shareManager()->getTempleLevelDataByLevel(std::to_string(templeLevel));
        return row ? row->believerRequirement : std::string();
    });
    MainSceneHooks::makeTempleRun = [](marmot::MMObject* message) -> marmot::MMNode* {
        TempleRun* screen = loadTempleRun();
        if (screen == nullptr) return nullptr;
        // The host opens the temple only for a task that parses; a damaged
        // one is refused here too, and the screen fills itself.
        Vx::Protocol::CurrentTempleTask task;
        if (!replybody::parseBytes(message, task, "TempleRun: current task")) return screen;
        screen->setData(&task);
        if (task.has_horsetypeid()) screen->showCatchHorseUI(task.horsetypeid(), 0);
        return screen;
    };
    // The guide opens the temple without a message: the screen fills itself.
    HelpPage::setPanelBuilder(TempleRun::kPanelType, [](HelpPage*) -> marmot::MMNode* { return loadTempleRun(); });
    TempleScreens::registerRankingAndProtectors();
}
