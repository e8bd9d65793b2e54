#pragma once

#include <cstdint>

namespace Vx {
namespace Protocol {
// Message type ids of the frame header; the valid values are the ids of the
// message-type table, from 1 to 1301 with gaps.
enum GoogleProtoType : std::int32_t { GoogleProtoTypeFirst = 1, GoogleProtoTypeLast = 1301 };
}  // namespace Protocol
}  // namespace Vx

// The message-type table: type id to message name, which is also the name of
// the notification the message is posted under.
class Msgs {
public:
    // Fills the table; a second call changes nothing. Main thread, before any
    // connection is made.
    static void initProtocolDic();
    // The name of `id`, or "DataUnkownType" when the table has no entry.
    static const char* valueForProtocol(Vx::Protocol::GoogleProtoType id);
    static int entryCount();
};
