#pragma once

#include <functional>

namespace google {
namespace protobuf {
class MessageLite;
}
}  // namespace google

namespace marmot {
class MMObject;
}

// A reply the guide makes up in place of the server's: serialised into a Msg
// (body and length, no name) and handed to `handler` before this returns.
namespace GuideAnswer {

// False, with a log line and nothing delivered, when a required field of the
// message is missing.
bool deliver(const google::protobuf::MessageLite& message, const std::function<void(marmot::MMObject* msg)>& handler);

// Posts the reply under `name`, as the message pump posts a server reply.
bool post(const google::protobuf::MessageLite& message, const char* name);

}  // namespace GuideAnswer
