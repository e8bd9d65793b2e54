#include "Classes/main/ReplyBody.h"

#include <google/protobuf/message_lite.h>

#include "Classes/main/Msg.h"
#include "marmot/platform/MMCommon.h"

namespace replybody {

void refuse(const char* who, const std::string& why)
{
    marmot::MMLog("%s: reply refused, %s; nothing changed", who, why.c_str());
}

bool parseBytes(marmot::MMObject* object, google::protobuf::MessageLite& message, const char* who)
{
    auto* msg = dynamic_cast<Msg*>(object);
    if (msg == nullptr) {
        refuse(who, "no message");
        return false;
    }
    // A partial parse: which fields a reply needs is its handler's check,
    // so a refusal makes one log line only (the runtime's own stays out).
    if (msg->getBody() != nullptr && msg->getLength() > 0 &&
        !message.ParsePartialFromArray(msg->getBody(), msg->getLength())) {
        refuse(who, "the body does not parse");
        return false;
    }
    return true;
}

}  // namespace replybody
