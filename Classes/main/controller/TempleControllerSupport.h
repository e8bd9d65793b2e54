#pragma once
// Shared by the temple controller's source files.

#include <string>

#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "marmot/platform/MMCommon.h"

namespace templecontroller {

// False, with one log line, when there is no message or its bytes are
// damaged (cut short, broken): the handler then changes nothing. An empty
// body is an empty message.
template <typename Message>
bool parseBody(marmot::MMObject* object, Message& message, const char* handler)
{
    return replybody::parseBytes(object, message, (std::string("TempleController::") + handler).c_str());
}

}  // namespace templecontroller
