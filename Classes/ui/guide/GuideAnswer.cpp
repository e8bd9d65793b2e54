/*
 * Packs a protobuf message into a Msg and passes it straight to a handler, or through post to the
 * observers of a notification name. Nothing is queued: the handler has finished by the time
 * deliver returns.
 */
#include "Classes/ui/guide/GuideAnswer.h"

#include <google/protobuf/message_lite.h>

#include "Classes/main/Msg.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace GuideAnswer {

bool deliver(const google::protobuf::MessageLite& message, const std::function<void(marmot::MMObject* msg)>& handler)
{
    if (!message.IsInitialized()) {
        marmot::MMLog("NewPlayerGuide: %s lacks %s, not delivered", message.GetTypeName().c_str(),
                      message.InitializationErrorString().c_str());
        return false;
    }
    const size_t size = message.ByteSizeLong();
    char* body = new char[size == 0 ? 1 : size];
    if (!message.SerializeToArray(body, static_cast<int>(size))) {
        delete[] body;
        marmot::MMLog("NewPlayerGuide: %s did not serialise, not delivered", message.GetTypeName().c_str());
        return false;
    }
    Msg* msg = new Msg();
    msg->setBody(body, static_cast<int>(size));
    handler(msg);
    // Drops this function's own reference, so a handler that needs the message later must retain
    // it.
    msg->release();
    return true;
}

bool post(const google::protobuf::MessageLite& message, const char* name)
{
    // Capturing the bare name pointer is enough because the lambda runs before deliver returns.
    return deliver(message, [name](marmot::MMObject* msg) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, msg);
    });
}

}  // namespace GuideAnswer
