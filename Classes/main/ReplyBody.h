#pragma once
// Reading a reply's body with the wire schema, at the boundary: what a
// handler may trust before it changes the player model or a screen. Main
// thread only.
//
// The one rule of every reply: a body whose bytes do not parse as the wire
// format is refused. What parses is read as the schema reads it: a value
// outside its enumeration is dropped and the field reads as its
// enumeration's default, a field number the message does not declare (a
// newer server's field) is skipped, and the record is kept. The protocol
// runtime sets both aside among the message's unknown fields, together with
// the one thing no server of this schema writes: a field number the message
// declares in another wire type than declared (a number where a record is
// due). That marks another message's body, which a list that replaces one of
// the player's whole is refused for (readList), as it is for a record
// without what names it (everyRecordNamed). A repeated enumeration keeps its
// positions only when read as written (numbersOfRecords): the runtime sets
// an unknown value aside out of its place.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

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

// The numbers field `numberField` of every record of list field `listField`
// carries, record by record and in the body's order, as they were written:
// values outside an enumeration included, which the parsed message sets
// aside out of place. Empty when there is no message; a record cut short
// gives what was read of it.
std::vector<std::vector<int64_t>> numbersOfRecords(marmot::MMObject* object, int listField, int numberField);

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

// The unknown fields of a message of the schema (the runtime's store of what
// it set aside, in wire form); `message` must be a `Message`.
template <typename Message>
const std::string& unknownFieldsOf(const google::protobuf::MessageLite& message)
{
    return static_cast<const Message&>(message).unknown_fields();
}
using UnknownFieldsOf = const std::string& (*)(const google::protobuf::MessageLite&);

// Whether the fields `message` set aside (`unknownOf` reads them) hold a
// field number its type declares in another wire type (another message's
// body); values outside an enumeration and undeclared numbers are no such
// field.
bool anotherWireType(const google::protobuf::MessageLite& message, UnknownFieldsOf unknownOf);

// Whether field `number` arrived as a number the runtime set aside: on an
// enumeration field, a value outside the enumeration (the field then reads
// as its default, though it was sent).
bool setAsideNumber(const std::string& unknown, int number);
template <typename Message>
bool outsideEnumeration(const Message& message, int number)
{
    return setAsideNumber(message.unknown_fields(), number);
}

// Whether a parsed message, and each record of the repeated message fields
// given, holds its own fields only: no field of another wire type than its
// message declares.
template <typename Message, typename... Records>
bool ownFields(const Message& message, const Records&... records)
{
    auto own = [](const auto& one) {
        using One = std::decay_t<decltype(one)>;
        return !anotherWireType(one, &unknownFieldsOf<One>);
    };
    bool all = own(message);
    [[maybe_unused]] auto check = [&all, &own](const auto& list) {
        for (const auto& record : list) all = all && own(record);
    };
    (check(records), ...);
    return all;
}

// A reply that replaces a list of the model whole (every record of it
// dropped before the new ones are added). It is taken only when the body is
// a plausible list of its type: its bytes are sound, and neither the reply
// nor a record of the given repeated fields (references into `list`, read
// after the parse) carries a field of its message in another wire type.
// Otherwise one log line, false, and the caller keeps the list it has. An
// empty list is a plausible list; a record lacking a field is used as far as
// it goes, as in every reply.
template <typename List, typename... Records>
bool readList(marmot::MMObject* object, List& list, const char* who, const Records&... records)
{
    if (!parseBytes(object, list, who)) return false;
    if (ownFields(list, records...)) return true;
    refuse(who, "a field in another wire type than its message declares (another message's body)");
    return false;
}

// Whether every record of a whole list carries what names it (`named`: its
// id, its type; what the client addresses it by in a command or finds it
// by). A server never leaves those out, so a record without them is damaged
// bytes or another message's body: the list is refused whole, with one log
// line naming `who`, false, and the caller keeps the list it has.
template <typename Records, typename Named>
bool everyRecordNamed(const Records& records, Named named, const char* who)
{
    for (const auto& record : records) {
        if (named(record)) continue;
        refuse(who, "a record without what names it");
        return false;
    }
    return true;
}

}  // namespace replybody
