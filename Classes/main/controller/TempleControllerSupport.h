#pragma once
// Shared by the temple controller's source files.

#include "Classes/main/Msg.h"
#include "marmot/platform/MMCommon.h"

namespace templecontroller {

// False when there is no message; a body that is empty or cut is used as far
// as it parsed.
template <typename Message>
bool parseBody(marmot::MMObject* object, Message& message, const char* handler)
{
    auto* msg = dynamic_cast<Msg*>(object);
    if (msg == nullptr) {
        marmot::MMLog("TempleController::%s: no message", handler);
        return false;
    }
    if (msg->getBody() && msg->getLength() > 0) {
        if (!message.ParsePartialFromArray(msg->getBody(), msg->getLength()))
            marmot::MMLog("TempleController::%s: the reply does not parse; using what it gave", handler);
    } else {
        marmot::MMLog("TempleController::%s: empty reply", handler);
    }
    return true;
}

}  // namespace templecontroller
