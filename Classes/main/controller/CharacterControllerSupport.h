#pragma once
// Helpers shared by the character controller's source files (not a public
// interface).

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace Vx {
namespace Protocol {
class Others;
}  // namespace Protocol
}  // namespace Vx

namespace charactercontroller {

// Parses the posted message's body (an empty body is an empty message);
// false, with one log line, when there is no message or its bytes are
// damaged: the handler then changes nothing.
template <typename Message>
bool parseBody(marmot::MMObject* object, Message& message, const char* handler)
{
    return replybody::parseBytes(object, message, (std::string("CharacterController::") + handler).c_str());
}

// The reply's own fields among `fields` that it lacks (false): each keeps
// the player's value and is named in the reply's one log line; the caller
// applies the others.
inline void noteMissing(replybody::LeftOut& leftOut, std::initializer_list<std::pair<const char*, bool>> fields)
{
    for (const auto& field : fields) leftOut.carries(field.second, field.first);
}

// What another player's record (a friend, a fan, a believer) lacks for its
// row, for LeftOut::keepShown: his id, by which he is viewed and written
// to, or a name a row can draw; null when it has both.
const char* lacksOfPlayer(const Vx::Protocol::Others& other);

inline marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

inline void post(const char* name, marmot::MMObject* object = nullptr)
{
    centre()->postNotification(name, object);
}

// The player record, or null with a log line naming the handler.
inline Person* me(const char* handler)
{
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) marmot::MMLog("CharacterController::%s: no player record yet", handler);
    return person;
}

// Decimal text of a wire number; 64-bit values keep every digit.
inline std::string dec(int64_t value)
{
    return itostr(static_cast<long>(value));
}

// Removes an owned companion and unmarks what it wore, so no equipment,
// magic item or mount names a companion that is gone.
void forgetCompanion(Person* person, NPC* npc);

// Sets the role-created flag (a successful hero creation).
void setCreateRoleFlag();

// Text of a key of the key-to-text table; empty when missing.
std::string word(const char* key);
// A one-button notice through the UI kit: no answer, background shown, no
// close button.
void showNotice(const std::string& text);
// A short transient message through the UI kit.
void showToast(const std::string& text);

// The soul stones the player holds of a type: their count set, or the
// stones dropped at a count of 0. False when the player holds none.
bool setHeldSpiritCount(Person* person, const std::string& typeId, int64_t count);

// Each magic item record, made from its template, into `owner`'s list (the
// player's or a viewed player's); a
// record of type 0 is refused with the "CarryWithZeroTypeid" notice.
template <typename Owner, typename Records>
void addMagics(Owner* owner, const Records& records)
{
    for (const auto& record : records) {
        if (record.typeid_() == 0) {
            showNotice(word("CarryWithZeroTypeid"));
            continue;
        }
        // Without its id no later reply can name it, and two such would be
        // one record twice.
        if (!record.has_id()) {
            marmot::MMLog("CharacterController: a magic item without its id; skipped");
            continue;
        }
        MagicWeapon* magic = CharacterController::magicFromTemplate(dec(record.typeid_()));
        if (magic == nullptr) continue;
        CharacterController::parseMagic(magic, record);
        owner->addWugong(magic);
        magic->release();
    }
}

// Each equipment record, made from its template, into `owner`'s list.
template <typename Owner, typename Records>
void addEquips(Owner* owner, const Records& records)
{
    for (const auto& record : records) {
        if (!record.has_id()) {
            marmot::MMLog("CharacterController: a piece of equipment without its id; skipped");
            continue;
        }
        Equipe* equip = CharacterController::equipFromTemplate(dec(record.typeid_()));
        if (equip == nullptr) continue;
        CharacterController::parseEquip(equip, record);
        owner->addEquip(equip);
        equip->release();
    }
}

}  // namespace charactercontroller
