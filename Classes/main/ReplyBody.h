#pragma once
// Reading a reply's body with the wire schema, at the boundary: what a
// handler may trust before it changes the player model or a screen. Main
// thread only.
//
// The one rule of every reply: a server that sends one bad line costs the
// player that line, never the rest.
// - A body whose bytes do not parse as the wire format is refused whole, as
//   is one whose own fields come in another wire type than its message
//   declares (another message's body): one log line, nothing changed.
// - What parses is read as the schema reads it: a value outside its
//   enumeration is dropped and the field reads as its enumeration's
//   default, a field number the message does not declare (a newer server's
//   field) is skipped, and the record is kept.
// - A list's records are taken one by one (LeftOut): a bad record is left
//   out and the good ones are kept, in their order. A record is bad when it
//   carries a field of its message in another wire type (another message's
//   bytes), lacks what names it (its id, its type: what the client
//   addresses it by in a command or finds it by), or cannot be shown as the
//   screens show it (a rank below 1, a price below 0, a name past a name's
//   limit). The other fields a
//   record lacks read as the design reads them (its default where the
//   getter is read without a presence test). What was left out is named in
//   one log line per reply. A list that held records and not one good one
//   is no list of its type (another message's body): refused, and the
//   caller keeps the list it has.
// - A reply's own fields (not its records') that are missing keep the
//   player's state for those fields, and the rest of the reply is applied:
//   a list reply's figures of the player's own (points, counts, time left)
//   as much as a purchase's. One out of its range (an own rank below 1, an
//   own name past the limit) is taken as missing.
// The protocol runtime sets aside among the message's unknown fields both
// an enumeration value it does not know and a field number the message
// declares in another wire type; anotherWireType tells them apart. A
// repeated enumeration keeps its positions only when read as written
// (numbersOfRecords): the runtime sets an unknown value aside out of its
// place.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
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

// The most characters a player's name holds: the field a hero's name is
// typed into takes 255, counted as that field counts them (UTF-16 units). A
// longer name is no player's (a label drew a 100 KB one as nothing): a
// record that carries one is left out like one without its id.
constexpr size_t kNameLimit = 255;
bool withinNameLimit(const std::string& name);
// For LeftOut::keepShown: what a record carrying `name` lacks, "a name
// within its limit", or null when the name is within it.
const char* lacksName(const std::string& name);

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

// A reply that carries lists of records: taken when its bytes are sound and
// its own fields are its own (none comes in another wire type than its
// message declares: another message's body). Otherwise one log line, false,
// and the caller changes nothing. Its records are then taken one by one
// (LeftOut::keepGood); an empty list is a plausible list.
template <typename List>
bool readList(marmot::MMObject* object, List& list, const char* who)
{
    if (!parseBytes(object, list, who)) return false;
    if (!anotherWireType(list, &unknownFieldsOf<List>)) return true;
    refuse(who, "a field in another wire type than its message declares (another message's body)");
    return false;
}

// The records a reply's lists leave out, and the reply's own fields it
// lacks, named in one log line when the reply has been read (at the end of
// this object's life). Main thread only.
class LeftOut {
public:
    explicit LeftOut(const char* who);
    ~LeftOut();
    LeftOut(const LeftOut&) = delete;
    LeftOut& operator=(const LeftOut&) = delete;

    // Leaves out of `records` (the list field `list` of the reply) every bad
    // record and keeps the good ones in their order: a record is bad when it
    // carries a field of its message in another wire type than declared, or
    // when `named(record)` is false (it lacks `name`, e.g. "its id"). False
    // when the list held records and not one is good: no list of its type
    // (another message's body), refused with one log line; `records` are
    // then as they were and the caller keeps the list it has.
    template <typename Records, typename Named>
    bool keepGood(Records* records, const char* list, const char* name, Named named)
    {
        return filter(records, list, lacking(name, named), true);
    }
    // The same where a record may lack more than one thing: `lacks(record)`
    // names what it lacks (e.g. "a rank of 1 or more"; shown as "without
    // ..."), or is null for a good record. A record that cannot be shown as
    // the screens show it is bad as one without its id is.
    template <typename Records, typename Lacks>
    bool keepShown(Records* records, const char* list, Lacks lacks)
    {
        return filter(records, list, lacks, true);
    }
    // The same where nothing names the records: only another message's
    // bytes make a record bad.
    template <typename Records>
    bool keepGood(Records* records, const char* list)
    {
        return filter(records, list, [](const auto&) -> const char* { return nullptr; }, true);
    }
    // For a list beside the reply's own (the outcomes a status also tells):
    // its bad records are left out even when none is good.
    template <typename Records, typename Named>
    void leaveOutBad(Records* records, const char* list, const char* name, Named named)
    {
        filter(records, list, lacking(name, named), false);
    }
    template <typename Records, typename Lacks>
    void leaveOutUnshown(Records* records, const char* list, Lacks lacks)
    {
        filter(records, list, lacks, false);
    }
    template <typename Records>
    void leaveOutBad(Records* records, const char* list)
    {
        filter(records, list, [](const auto&) -> const char* { return nullptr; }, false);
    }

    // For a list whose records are named by their place (an offer claimed
    // by its index, lists read side by side): whether record `index` of
    // `total` carries a field of its message in another wire type, noted
    // when so. The caller skips that place and keeps the others' places.
    template <typename Record>
    bool badAtItsPlace(const Record& record, const char* list, int index, int total)
    {
        if (!anotherWireType(record, &unknownFieldsOf<Record>)) return false;
        noteRecord(list, index, total, nullptr);
        return true;
    }

    // Whether the reply carries its own field `field` (`present`), so that
    // the handler takes it; when it does not, the player keeps the value he
    // holds and the field is named in the reply's line.
    bool carries(bool present, const char* field);
    // Whether the reply's own figure `field` (`value`, carried or not) can be
    // taken: carried and at least `least`. One below is named with its value
    // and, like a figure not carried, leaves the player the value he holds.
    bool carriesFrom(bool present, const char* field, int64_t value, int64_t least);

    // Something else the handler leaves out (a reply's own field it lacks,
    // whose value the player keeps; an entry of a kind the client does not
    // know), told in the same line.
    void note(const std::string& what);
    // How many things were left out so far.
    int count() const { return m_count; }

private:
    template <typename Named>
    static auto lacking(const char* name, Named named)
    {
        return [name, named](const auto& record) -> const char* { return named(record) ? nullptr : name; };
    }
    template <typename Records, typename Lacks>
    bool filter(Records* records, const char* list, Lacks lacks, bool refuseWhenNoneGood)
    {
        using Record = std::decay_t<decltype(records->Get(0))>;
        std::vector<std::pair<int, const char*>> bad;
        for (int i = 0; i < records->size(); ++i) {
            const Record& record = records->Get(i);
            if (anotherWireType(record, &unknownFieldsOf<Record>)) {
                bad.emplace_back(i, nullptr);
            } else if (const char* lacked = lacks(record)) {
                bad.emplace_back(i, lacked);
            }
        }
        if (bad.empty()) return true;
        const int total = records->size();
        if (refuseWhenNoneGood && static_cast<int>(bad.size()) == total) {
            refuseList(list, total);
            return false;
        }
        for (auto it = bad.rbegin(); it != bad.rend(); ++it) records->DeleteSubrange(it->first, 1);
        for (const auto& one : bad) noteRecord(list, one.first, total, one.second);
        return true;
    }
    void noteRecord(const char* list, int index, int total, const char* name);
    void refuseList(const char* list, int total);

    std::string m_who;
    std::string m_text;
    int m_count = 0;
    bool m_refused = false;
};

}  // namespace replybody
