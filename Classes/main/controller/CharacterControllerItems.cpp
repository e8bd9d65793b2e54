// The character controller's item replies: strengthened, dismantled and
// combined equipment and magic items. The awards of these replies are shown
// only; the server's own update messages bring them into the model.
#include "Classes/main/controller/CharacterController.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NpcExpAwardData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"

using namespace charactercontroller;

// Handles replies about equipment and magic items. Pieces named as used up are removed from the
// Person first, then the awards are shown and a notice goes out, so a screen that redraws on it no
// longer finds them. The dismantling handlers show awards and post even without a player record,
// while the level-up handler stops there. That one also writes the raised item's new values.
void CharacterController::getDessembleEquip(marmot::MMObject* msg)
{
    Vx::Protocol::DessembleEquip reply;
    if (!parseBody(msg, reply, "getDessembleEquip")) return;
    if (Person* person = me("getDessembleEquip")) {
        // Checked because an absent id would read as its default and be looked up like a real one.
        if (reply.has_equipid()) {
            person->removeEquipByID(dec(reply.equipid()));
        } else {
            marmot::MMLog("CharacterController::getDessembleEquip: the reply names no piece; nothing removed");
        }
    }
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    post("UIUpdateEquip");
}

void CharacterController::getDessembleMagic(marmot::MMObject* msg)
{
    Vx::Protocol::DessembleMagic reply;
    if (!parseBody(msg, reply, "getDessembleMagic")) return;
    if (Person* person = me("getDessembleMagic")) {
        if (reply.has_magicid()) {
            person->removeMagicByID(dec(reply.magicid()));
        } else {
            marmot::MMLog("CharacterController::getDessembleMagic: the reply names no magic item; nothing removed");
        }
    }
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    post("UIUpdateMagic");
}

// Removes nothing from the player's lists; it shows the awards and has the bag redrawn.
void CharacterController::combineEquips(marmot::MMObject* msg)
{
    Vx::Protocol::CombineEquip reply;
    if (!parseBody(msg, reply, "combineEquips")) return;
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    post("uiUpdataBag");
}

void CharacterController::getOneDessembleEquip(marmot::MMObject* msg)
{
    Vx::Protocol::OneDessembleEquip reply;
    if (!parseBody(msg, reply, "getOneDessembleEquip")) return;
    if (Person* person = me("getOneDessembleEquip")) {
        // Ids are taken one by one, and an empty list removes nothing.
        for (int64_t id : reply.equipids()) person->removeEquipByID(dec(id));
    }
    UIHelper::dealWithAward(reply.awards(), nullptr, 2);
    post("UIUpdateEquip");
}

void CharacterController::getLevelUpMagicData(marmot::MMObject* msg)
{
    Vx::Protocol::LevelUpMagic reply;
    if (!parseBody(msg, reply, "getLevelUpMagicData")) return;
    // Tested before anything is removed: a reply of another type leaves the player's items
    // untouched and only brings up the message box.
    if (reply.expaward().type() != Vx::Protocol::EXP_TYPE_3) {
        Singleton<MessageBoxManager>::getInstance()->setMsg(
            WordController::GetInstance()->GetWordByKey("GetRaiseSkillDataNotType"), 0, nullptr, true, false);
        return;
    }
    Person* person = me("getLevelUpMagicData");
    if (person == nullptr) return;
    for (int64_t id : reply.consumedmagics()) person->removeMagicByID(dec(id));
    // The poster owns the award record; observers only read it.
    auto* award = new NpcExpAwardData();
    parseNpcExpAward(award, reply.expaward());
    // Looked up after the materials are gone, so the pointer cannot be to one of them.
    MagicWeapon* magic = person->getMagicByID(dec(reply.id()));
    if (magic == nullptr) {
        // The materials are gone all the same: an open feeding screen must
        // hear of it, or it goes on listing them.
        marmot::MMLog("CharacterController::getLevelUpMagicData: no magic item %s owned", dec(reply.id()).c_str());
        post("UIMagicWeaponExpAward", award);
        award->release();
        return;
    }
    // The last positive bonus of the four wins.
    const struct {
        double value;
        int type;
    } bonuses[] = {{reply.attack(), 1}, {reply.defense(), 2}, {reply.maxhp(), 4}, {reply.magic(), 3}};
    // With attack 12.7 and magic 5, the loop first writes "12" and type 1, then "5" and type 3,
    // which stay. Fractions are cut off by the cast. If no bonus is positive, the item keeps its
    // former value and type.
    for (const auto& bonus : bonuses) {
        if (bonus.value > 0) {
            magic->buffValue = dec(static_cast<int64_t>(bonus.value));
            magic->buffType = bonus.type;
        }
    }
    if (reply.has_power()) magic->power = dec(reply.power());
    if (reply.has_magicpower()) magic->magicpower = dec(reply.magicpower());

    magic->exp = award->newexp;
    // An empty or "0" levelup means the level did not change: "" with oldlevel "7" gives "7",
    // while "8" gives "8".
    magic->level = award->levelup.empty() || award->levelup == "0" ? award->oldlevel : award->levelup;
    // Needs the level set just above: at "8" it asks for level 9. If the table has no such entry,
    // nextlevelexp keeps its old value.
    if (marmot::MMString* next =
            ItemManager::shareManager()->getMagicWeaponExp(magic->quality, dec(strtoi(magic->level) + 1))) {
        magic->nextlevelexp = next->getCString();
    }
    // Sorted after the item's values have changed and before the notice, so observers see the new
    // order.
    Person::sortByCondition(SORT_OBJECT_MAGIC, person->getWugongList(), 1);
    post("UIMagicWeaponExpAward", award);
    award->release();
}
