// The player model joins start-up: its tables, its controller, the player
// record that the main scene reads and the guide's steps change, and the
// player's counters and VIP limits that the purchase prompts read.

#include <cstdlib>
#include <memory>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/PersonRemindModel.h"
#include "Classes/main/manager/RemindManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

namespace {

using Loader = void (PersonManager::*)(CSVFile*, ConfigHelper*);
using Value = MainSceneHooks::PlayerValue;

// Works for PersonManager methods only, as the Loader type says. The manager is fetched when the
// table is loaded, and null stands in for the CSVFile, leaving the ConfigHelper as the one source
// of rows.
void person(const char* slot, Loader load)
{
    GameManager::setConfigLoader(slot, [load](ConfigHelper* helper) {
        (PersonManager::shareManager()->*load)(nullptr, helper);
    });
}

// Asks the manager anew on each call instead of keeping the pointer, so the hooks below follow the
// current player. The result can be null before there is a player record, and each user has to
// test it.
Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// One mapping serves both the reading and the writing hook, which is why it returns a pointer into
// the record and not a copy. The player must not be null, and the pointer is good only as long as
// that record lives. Both hooks dereference the result, so a value added to PlayerValue needs its
// case here too.
std::string* field(Person* player, Value which)
{
    switch (which) {
    case Value::Level: return &player->level;
    case Value::BelieverNumber: return &player->believerNumber;
    case Value::GodStamina: return &player->godStamina;
    case Value::Merit: return &player->merit;
    }
    return nullptr;
}

// A counter the server has not sent yet is held empty; the prompts show it
// as no purchase.
std::string countText(const std::string& value)
{
    return value.empty() ? std::string("0") : value;
}

// Picks the counter by the prompt's kind. An unknown kind, a missing player and a counter not yet
// sent all read "0", so the caller cannot tell them apart.
std::string todayPurchases(int kind)
{
    Person* player = me();
    if (player == nullptr) return "0";
    switch (kind) {
    case 2: return countText(player->buyStaminaTime);
    case 3: return countText(player->buyQiTime);
    case 4: return countText(player->buyGodStaminaTime);
    default: return "0";
    }
}

void installCurrencyPromptSource()
{
    CurrencyPromptSource::todayPurchases = todayPurchases;
    CurrencyPromptSource::premiumCurrency = [] { return me() ? countText(me()->dollar) : std::string("0"); };
    // The level is held as text, and atoi turns empty or non-numeric text into 0. A player whose
    // level has not arrived therefore reads the same as no player, while "3" gives 3.
    CurrencyPromptSource::vipLevel = [] { return me() ? std::atoi(me()->vip.c_str()) : 0; };
    // Looked up by number: a level above the table's highest reads the highest row.
    CurrencyPromptSource::buyStaminaLimit = [](int level) {
        VIPData* row = PersonManager::shareManager()->getVIPByLv(level);
        // No row and an empty cell both read as a limit of "0", so the prompt has a number to show
        // in either case.
        return row != nullptr ? countText(row->buyStaminaLimit) : std::string("0");
    };
}

}  // namespace

// Files callbacks for later, apart from the remind model, which is created on the spot and handed
// to RemindManager as its owner.
void registerPlayerModelFeature()
{
    person("PersonManager::initNpc", &PersonManager::initNpc);
    person("PersonManager::initXPlayer", &PersonManager::initXPlayer);
    person("PersonManager::initThirdNpc", &PersonManager::initThirdNpc);
    person("PersonManager::initCombineNPC", &PersonManager::initCombineNPC);
    person("PersonManager::initStrengthen", &PersonManager::initStrengthen);
    person("PersonManager::initHeroName", &PersonManager::initHeroName);
    person("PersonManager::initManName", &PersonManager::initManName);
    person("PersonManager::initWomanName", &PersonManager::initWomanName);
    person("PersonManager::initHuashenData", &PersonManager::initHuashenData);
    person("PersonManager::initVIP", &PersonManager::initVIP);
    person("PersonManager::initCollectAward", &PersonManager::initCollectAward);
    person("PersonManager::initVIPAward", &PersonManager::initVIPAward);
    // Written out because person() takes only PersonManager methods and this table belongs to
    // another manager.
    GameManager::setConfigLoader("TalentManager::initTalent", [](ConfigHelper* helper) {
        Singleton<TalentManager>::getInstance()->initTalent(nullptr, helper);
    });
    GameManager::setControllerFactory("CharacterController", [] { return CharacterController::create(); });
    // What "UIShowNPCInfo" shows is chosen in the player model.
    UIHelper::setNpcInfoSelector([](int showType, const std::string& id) {
        // Type and id are stored as two values but belong together; setting just one would pair it
        // with the other half of the previous choice.
        PersonManager::shareManager()->setShowNPCInfoType(showType);
        PersonManager::shareManager()->setShowNPCInfoID(id);
    });
    // The server's bits of unopened features are kept for the remind dots.
    CharacterHooks::setUnOpitionStatus = [](int flags) {
        Singleton<RemindManager>::getInstance()->setUnOpitionStatus(flags);
    };
    // The dots' other checks read the player's own lists.
    Singleton<RemindManager>::getInstance()->setModel(std::make_unique<PersonRemindModel>());

    installCurrencyPromptSource();

    MainSceneHooks::hasPlayer = [] { return me() != nullptr; };
    // Gives back a copy, so a caller cannot change the record through it. Without a player the
    // answer is an empty string, the same as for a field that is still empty.
    MainSceneHooks::playerValue = [](Value which) { return me() ? *field(me(), which) : std::string(); };
    MainSceneHooks::setPlayerValue = [](Value which, const std::string& value) {
        // Without a player the change is dropped silently, so a caller that must know asks
        // hasPlayer first.
        if (me() != nullptr) *field(me(), which) = value;
    };
    MainSceneHooks::hasAnnouncements = [] {
        // The list itself may be missing, so it is tested before its count is read.
        return me() != nullptr && me()->announcements != nullptr && me()->announcements->count() > 0;
    };
    MainSceneHooks::releaseChatMessages = [] {
        if (me() != nullptr) me()->releaseSpeakMsgList();
    };
    MainSceneHooks::addCompanionCopy = [](const std::string& templateId, int kind, const std::string& id,
                                          bool isMain, const std::string& position) {
        if (me() == nullptr) return;
        Character* copy = PersonManager::shareManager()->copyNpcByType(templateId, kind);
        if (copy == nullptr) {
            marmot::MMLog("PersonManager: no companion template %s", templateId.c_str());
            return;
        }
        // The id is written on the copy, not on the template, so a later companion of the same
        // type starts from the untouched row. These fields are filled before addNpc, so the list
        // receives a finished entry.
        copy->instanceId = id;
        // The copy comes back as a Character. One that is not an NPC has no main flag or position
        // to fill here, but it still joins the list with its id.
        if (auto* npc = dynamic_cast<NPC*>(copy)) {
            npc->ismain = isMain;
            npc->position = position;
        }
        me()->addNpc(copy);
        // The player's list holds the only reference from here on.
        copy->release();
    };
}
