#pragma once
// Helpers shared by the character controller's source files (not a public
// interface).

#include <cstdint>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/main/Msg.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace charactercontroller {

// Parses the posted message's body as far as it goes (an empty body is an
// empty message); false only when the object is no message.
template <typename Message>
bool parseBody(marmot::MMObject* object, Message& message, const char* handler)
{
    auto* msg = dynamic_cast<Msg*>(object);
    if (msg == nullptr) {
        marmot::MMLog("CharacterController::%s: no message", handler);
        return false;
    }
    if (msg->getBody() && msg->getLength() > 0) message.ParsePartialFromArray(msg->getBody(), msg->getLength());
    return true;
}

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

}  // namespace charactercontroller
