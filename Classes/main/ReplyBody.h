#pragma once
// Reading a reply's body with the wire schema, at the boundary: what a
// handler may trust before it changes the player model or a screen. Main
// thread only.

#include <string>

namespace google {
namespace protobuf {
class MessageLite;
}  // namespace protobuf
}  // namespace google
namespace marmot {
class MMObject;
}  // namespace marmot

namespace replybody {

// One log line: `who` refused its reply for `why`; nothing was changed.
void refuse(const char* who, const std::string& why);

// Parses the body of the posted message (a queued Msg): false, with one log
// line naming `who`, when there is no message or its bytes are damaged (cut
// short, broken); the message then holds what it read and must not be used.
// An empty body is an empty message.
bool parseBytes(marmot::MMObject* object, google::protobuf::MessageLite& message, const char* who);

// A notice that is acted on whatever its body (a kick still ends the
// session): false, with one log line naming `who`, when its bytes are
// damaged; the message is then emptied, so nothing read from them is shown.
// No message, or an empty body, is an empty notice.
bool parseNotice(marmot::MMObject* object, google::protobuf::MessageLite& message, const char* who);

// Whether a parsed message, and each record of the repeated message fields
// given, holds only fields its type defines (the runtime keeps any other
// field it meets, so another message's body shows here).
template <typename Message, typename... Records>
bool onlyKnownFields(const Message& message, const Records&... records)
{
    bool known = message.unknown_fields().empty();
    auto check = [&known](const auto& list) {
        for (const auto& record : list) known = known && record.unknown_fields().empty();
    };
    (check(records), ...);
    return known;
}

// A reply that replaces a list of the model whole (every record of it
// dropped before the new ones are added). It is taken only when the body is
// a plausible list of its type: its bytes are sound, and neither the reply
// nor a record of the given repeated fields (references into `list`, read
// after the parse) carries a field its message does not define. Otherwise
// one log line, false, and the caller keeps the list it has. An empty list
// is a plausible list; a record lacking a field is used as far as it goes,
// as in every reply.
template <typename List, typename... Records>
bool readList(marmot::MMObject* object, List& list, const char* who, const Records&... records)
{
    if (!parseBytes(object, list, who)) return false;
    if (onlyKnownFields(list, records...)) return true;
    refuse(who, "fields its message does not define (another message's body?)");
    return false;
}

}  // namespace replybody
