// The start-up half of GameManager: initManager, initConfig and complete,
// with the slots through which the feature managers and controllers join.

#include "Classes/main/GameManager.h"

#include <map>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/Msgs.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/UserController.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"

// Two fixed lists of names drive start-up, and two maps hold the functions that features install
// under those names. Start-up walks the lists and looks each name up in the maps, so the running
// order never depends on the order of registration. A name without a usable function is logged and
// skipped, and the rest still run. Slots therefore have to be filled before initManager and
// initConfig reach them. The controllers made are kept in m_controllers, where the getters find
// them by slot name.
std::function<void()> GameManager::scheduleDailyReminders;

namespace {

// initConfig's loading order: 32 loader calls, 38 files.
const std::vector<GameManager::ConfigSlot> kConfigSlots = {
    {"PersonManager::initNpc", {"XNpc.csv"}},
    {"PersonManager::initXPlayer", {"XPlayer.csv"}},
    {"PersonManager::initThirdNpc", {"XMonster.csv"}},
    {"PersonManager::initCombineNPC", {"XEvolution.csv"}},
    {"PersonManager::initStrengthen", {"XNpcStrengthen.csv"}},
    {"ItemManager::initMagic", {"XMagic.csv"}},
    {"ItemManager::initEquip", {"XEquip.csv"}},
    {"ItemManager::initItems", {"XItem.csv"}},
    {"ItemManager::initMagicExp", {"XMagicExp.csv"}},
    {"ItemManager::initEquipLvUpCost", {"XEquipStrengthen.csv"}},
    {"TaskManager::init",
     {"XSpiritPrice.csv", "XLevelTalk.csv", "XScene.csv", "XLevel.csv", "XRewardLogin.csv",
      "XRewardRelation.csv", "XLevelReset.csv"}},
    {"PersonManager::initHeroName", {"HeroFirstName.csv"}},
    {"PersonManager::initManName", {"HeroMan.csv"}},
    {"PersonManager::initWomanName", {"HeroWoman.csv"}},
    {"PersonManager::initHuashenData", {"XNpcEvolution.csv"}},
    {"PersonManager::initVIP", {"XVip.csv"}},
    {"PersonManager::initCollectAward", {"XRewardCollection.csv"}},
    {"PersonManager::initVIPAward", {"XRewardLevel.csv"}},
    {"LiudaoManager::initLiudao", {"XLevelSix.csv"}},
    {"HorseManager::initHorse", {"XHorse.csv"}},
    {"TempleManager::initTempleTask", {"XLevelTemple.csv"}},
    {"TempleManager::initTempleLevel", {"XTempleExp.csv"}},
    {"ArenaManager::initArenaPointsAward", {"XRewareIntegral.csv"}},
    {"ArenaManager::initRewardRank", {"XRewardRank.csv"}},
    {"ItemManager::initMifa", {"XSkill.csv"}},
    {"ActivityManager::initFateItem", {"XLuck.csv"}},
    {"ActivityManager::initRechargeAward", {"DRward.csv"}},
    {"SectarianManager::inititle", {"SectTitle.csv"}},
    {"SectarianManager::initMapData", {"SectMap.csv"}},
    {"TalentManager::initTalent", {"XTalent.csv"}},
    {"AlchemyManager::initAlchemyRecipe", {"XAlchemistRecipe.csv"}},
    {"AlchemyManager::initAlchemyExp", {"XAlchemistExp.csv"}},
};

// The controllers made after UserController, in order.
const std::vector<const char*> kControllerSlots = {
    "CharacterController", "ItemController", "BattleController", "TempleController", "ActivityController",
};

// Built on the first call and keyed by text, so a lookup with a list's const char* matches by
// content and not by pointer.
std::map<std::string, GameManager::ConfigLoader>& configLoaders()
{
    static std::map<std::string, GameManager::ConfigLoader> loaders;
    return loaders;
}

std::map<std::string, GameManager::ControllerFactory>& controllerFactories()
{
    static std::map<std::string, GameManager::ControllerFactory> factories;
    return factories;
}

// "PersonManager::initNpc" -> "PersonManager".
std::string managerOf(const char* loader)
{
    const std::string name = loader;
    // Without "::" in the name, find gives npos and substr returns the whole name.
    return name.substr(0, name.find("::"));
}

}  // namespace

const std::vector<GameManager::ConfigSlot>& GameManager::configSlots()
{
    return kConfigSlots;
}

// Only names in kConfigSlots are accepted, so a misspelt one is reported here instead of sitting
// unused in the map. Filling a slot again replaces its earlier loader. An empty function is stored
// and returns true, yet the slot still counts as unfilled in hasConfigLoader and initConfig.
bool GameManager::setConfigLoader(const std::string& loader, ConfigLoader load)
{
    for (const ConfigSlot& slot : kConfigSlots) {
        if (loader == slot.loader) {
            configLoaders()[loader] = std::move(load);
            return true;
        }
    }
    marmot::MMLog("GameManager: no table loader named %s", loader.c_str());
    return false;
}

bool GameManager::hasConfigLoader(const std::string& loader)
{
    auto it = configLoaders().find(loader);
    // find is used because operator[] would add an entry just by asking; the second test rules out
    // a slot holding an empty function.
    return it != configLoaders().end() && it->second;
}

const std::vector<const char*>& GameManager::controllerSlots()
{
    return kControllerSlots;
}

// "UserController" is refused too: it is not in the list, since initController makes it directly.
bool GameManager::setControllerFactory(const std::string& controller, ControllerFactory create)
{
    for (const char* slot : kControllerSlots) {
        if (controller == slot) {
            controllerFactories()[controller] = std::move(create);
            return true;
        }
    }
    marmot::MMLog("GameManager: no controller slot named %s", controller.c_str());
    return false;
}

bool GameManager::hasControllerFactory(const std::string& controller)
{
    auto it = controllerFactories().find(controller);
    return it != controllerFactories().end() && it->second;
}

marmot::MMNode* GameManager::getController(const std::string& controller)
{
    for (const auto& kept : m_controllers)
        if (kept.first == controller) return kept.second;
    return nullptr;
}

CharacterController* GameManager::getCharacterController()
{
    // The cast gives null both when the slot has no controller and when its factory made a node of
    // another type.
    return dynamic_cast<CharacterController*>(getController("CharacterController"));
}

BattleController* GameManager::getBattleController()
{
    return dynamic_cast<BattleController*>(getController("BattleController"));
}

// Controllers already made stay in m_controllers, still retained; only the means of making new
// ones is forgotten.
void GameManager::clearStartupSlotsForTests()
{
    configLoaders().clear();
    controllerFactories().clear();
    scheduleDailyReminders = nullptr;
}

void GameManager::initManager()
{
    GameInfo::getInstance();
    initShareObject();
    initRes();
    initPar();
    initController();
    initPush();
}

void GameManager::initShareObject()
{
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    // "isEgist" marks that the defaults have been written. Once it is set the block is skipped, so
    // later starts keep the values the player has chosen. A new default added inside the block
    // would not reach an installation that already has the mark.
    if (!defaults->getBoolForKey("isEgist")) {
        defaults->setBoolForKey("weiboCtrl", false);
        defaults->setBoolForKey("gongGaoCtrl", false);
        defaults->setBoolForKey("musicCtrl", true);
        defaults->setBoolForKey("effectCtrl", true);
        defaults->setBoolForKey("isEgist", true);
        defaults->flush();
    }
    defaults->flush();
}

void GameManager::initRes()
{
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile((std::string("image/ui/common/") + "commonUI.plist").c_str());
    frames->addSpriteFramesWithFile("image/ui/xianwang/xianwang.plist");
}

void GameManager::initPar()
{
    Singleton<ServerManager>::getInstance()->queryServices();
    Msgs::initProtocolDic();
}

// UserController goes in first, so the list is non-empty after one run even if every other slot
// was empty. A factory installed after that run is therefore not called by a second one.
void GameManager::initController()
{
    // Made once: a second start-up keeps the controllers it has.
    if (!m_controllers.empty()) return;
    UserController* user = UserController::create();
    // The list holds plain pointers and the node is given no parent here, so this retain is what
    // keeps it alive.
    user->retain();
    m_controllers.emplace_back("UserController", user);
    for (const char* slot : kControllerSlots) {
        auto it = controllerFactories().find(slot);
        if (it == controllerFactories().end() || !it->second) {
            marmot::MMLog("GameManager: %s is not built; its messages go unanswered", slot);
            continue;
        }
        // A factory that returns null leaves no entry, so getController answers null for that
        // slot, just as for an empty one.
        marmot::MMNode* controller = it->second();
        if (controller == nullptr) {
            marmot::MMLog("GameManager: %s could not be made", slot);
            continue;
        }
        controller->retain();
        m_controllers.emplace_back(slot, controller);
    }
}

void GameManager::initPush()
{
    // Calling an empty std::function throws, hence the test. The hook runs at each initManager, so
    // it has to cope with reminders that are already scheduled.
    if (scheduleDailyReminders)
        scheduleDailyReminders();
    else
        marmot::MMLog("GameManager: LocalPush is not built; no daily reminders");
}

// Loaders run one after another on the calling thread, in list order, so one may rely on tables
// read by those above it. Unlike initController there is no guard: a second call runs every loader
// again.
void GameManager::initConfig()
{
    UILoadingOfLocal* local = Singleton<UILoadingOfLocal>::getInstance();
    local->setLoading(true, false);
    // One helper serves all the loaders and is deleted after the last, so a loader must not keep
    // the pointer.
    ConfigHelper* helper = new ConfigHelper();
    for (const ConfigSlot& slot : kConfigSlots) {
        auto it = configLoaders().find(slot.loader);
        if (it == configLoaders().end() || !it->second) {
            std::string files;
            // The separator is empty only before the first name: for TaskManager::init the text
            // begins "XSpiritPrice.csv, XLevelTalk.csv".
            for (const char* file : slot.files) files += std::string(files.empty() ? "" : ", ") + file;
            marmot::MMLog("GameManager: %s is not built; %s (%s) not loaded", managerOf(slot.loader).c_str(),
                          slot.loader, files.c_str());
            continue;
        }
        it->second(helper);
    }
    local->setLoading(false, false);
    delete helper;
}

void GameManager::complete()
{
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    const std::string folder = "image/element/character/";
    for (const char* sheet : {"renwuHead.plist", "renwuHead2.plist", "renwuHead3.plist"})
        frames->addSpriteFramesWithFile((folder + sheet).c_str());
    // Comes last, so the indicator stays until the calls for all three sheets have returned.
    Singleton<UILoading>::getInstance()->removeLoading();
}
