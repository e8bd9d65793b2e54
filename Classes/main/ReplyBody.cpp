#include "Classes/main/ReplyBody.h"

#include <google/protobuf/message_lite.h>

#include "Classes/main/Msg.h"
#include "marmot/platform/MMCommon.h"

namespace replybody {

namespace {

// A partial parse: which fields a reply needs is its handler's check, so a
// damaged body makes one log line only (the runtime's own stays out).
bool bytesParse(const Msg& msg, google::protobuf::MessageLite& message)
{
    return msg.getBody() == nullptr || msg.getLength() <= 0 ||
           message.ParsePartialFromArray(msg.getBody(), msg.getLength());
}

}  // namespace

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
    if (!bytesParse(*msg, message)) {
        refuse(who, "the body does not parse");
        return false;
    }
    return true;
}

bool parseNotice(marmot::MMObject* object, google::protobuf::MessageLite& message, const char* who)
{
    auto* msg = dynamic_cast<Msg*>(object);
    if (msg == nullptr || bytesParse(*msg, message)) return true;
    message.Clear();
    marmot::MMLog("%s: the body does not parse; acted on as an empty notice", who);
    return false;
}

}  // namespace replybody
