/*
 * Reads protobuf bodies for the reply handlers and words the log lines about what was wrong with
 * them. A handler first parses with parseBytes, where a failure means refusing the reply, or with
 * parseNotice, where the notice is acted on regardless. It can then look among the unknown fields
 * for values that came in an unexpected form, and collect what it skips in a LeftOut, which logs
 * once when it is destroyed. Where the parsed message is not enough, numbersOfRecords walks the
 * raw bytes itself.
 */
#include "Classes/main/ReplyBody.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include <map>
#include <memory>

#include "Classes/main/Msg.h"
#include "marmot/platform/MMCommon.h"

namespace replybody {

namespace {

using google::protobuf::internal::WireFormatLite;

// A partial parse: which fields a reply needs is its handler's check, so a
// damaged body makes one log line only (the runtime's own stays out).
bool bytesParse(const Msg& msg, google::protobuf::MessageLite& message)
{
    // A missing or empty body counts as parsed and leaves the message as the caller passed it,
    // since an empty protobuf message takes zero bytes.
    return msg.getBody() == nullptr || msg.getLength() <= 0 ||
           message.ParsePartialFromArray(msg.getBody(), msg.getLength());
}

std::string sample(int number, WireFormatLite::WireType type, const std::string& value)
{
    std::string out;
    uint32_t key = WireFormatLite::MakeTag(number, type);
    // Writes the tag as a varint, seven bits at a time with the low ones first. Field 20 as a
    // varint has tag 160, written as the bytes A0 01.
    while (key >= 0x80) {
        out += static_cast<char>((key & 0x7F) | 0x80);
        key >>= 7;
    }
    out += static_cast<char>(key);
    return out + value;
}

// The wire types under which `message`'s type declares field `number`, as a
// mask of 1 << wire type; 0 when it does not declare it. The lite runtime
// has no descriptors, so the type answers itself: one small value of each
// wire type is read into an empty message, and lands among its declared
// fields only under a number and wire type it declares. An enumeration
// field takes 0 or 1, the smallest value every enumeration of the schema
// has (its default); a repeated number field takes a run as well.
unsigned declaredWireTypes(google::protobuf::MessageLite& probe, UnknownFieldsOf unknownOf, int number)
{
    // Each value is the smallest complete one for its wire type. For the length-delimited type the
    // single zero byte is a length of 0, which suits a string, a nested message and a packed run
    // alike.
    const struct {
        WireFormatLite::WireType type;
        std::string value;
    } samples[] = {
        {WireFormatLite::WIRETYPE_VARINT, std::string(1, '\0')},
        {WireFormatLite::WIRETYPE_VARINT, std::string(1, '\1')},
        {WireFormatLite::WIRETYPE_FIXED64, std::string(8, '\0')},
        {WireFormatLite::WIRETYPE_LENGTH_DELIMITED, std::string(1, '\0')},
        {WireFormatLite::WIRETYPE_FIXED32, std::string(4, '\0')},
    };
    unsigned mask = 0;
    for (const auto& s : samples) {
        probe.Clear();
        if (probe.ParsePartialFromString(sample(number, s.type, s.value)) && unknownOf(probe).empty())
            mask |= 1u << s.type;
    }
    // A string field gives 4 (1 << 2), a single int32 gives 1, and a repeated int32 gives 5, as it
    // is read both one by one and packed.
    return mask;
}

}  // namespace

// Measures UTF-8 text in UTF-16 units, so a two-byte letter counts 1 and a four-byte emoji 2. A
// name of exactly kNameLimit units passes.
bool withinNameLimit(const std::string& name)
{
    size_t units = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // A character's first byte counts one unit; one past the basic plane
        // (a four-byte form) takes two.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
        if (units > kNameLimit) return false;
    }
    return true;
}

// Null means the name is fine; otherwise the text is worded to follow "without" in noteRecord.
const char* lacksName(const std::string& name)
{
    return withinNameLimit(name) ? nullptr : "a name within its limit";
}

// Only logs. The line says nothing changed, so the caller must refuse before it applies any part
// of the reply.
void refuse(const char* who, const std::string& why)
{
    marmot::MMLog("%s: reply refused, %s; nothing changed", who, why.c_str());
}

LeftOut::LeftOut(const char* who) : m_who(who) {}

// The report is written here, so the object has to live until the handler has looked at every
// field and record.
LeftOut::~LeftOut()
{
    // A refused reply has said so, and nothing of it was applied.
    if (m_count == 0 || m_refused) return;
    marmot::MMLog("%s: left out %s; the rest applied", m_who.c_str(), m_text.c_str());
}

void LeftOut::note(const std::string& what)
{
    if (!m_text.empty()) m_text += "; ";
    m_text += what;
    ++m_count;
}

// Returns `present`, so a handler can test and note in one condition and assign the field only on
// true.
bool LeftOut::carries(bool present, const char* field)
{
    if (!present) note(std::string(field) + " (the value held kept)");
    return present;
}

// A missing field is noted once, by carries, and its value is not looked at. A value equal to
// `least` is accepted; -3 against a least of 0 is noted and refused.
bool LeftOut::carriesFrom(bool present, const char* field, int64_t value, int64_t least)
{
    if (!carries(present, field)) return false;
    if (value >= least) return true;
    note(std::string(field) + " " + std::to_string(value) + " (below " + std::to_string(least) +
         "; the value held kept)");
    return false;
}

// `index` counts from 0 and the log from 1: index 2 of 5 reads "record 3 of 5". A null `name`
// selects the wire type wording.
void LeftOut::noteRecord(const char* list, int index, int total, const char* name)
{
    note(std::string(list) + " record " + std::to_string(index + 1) + " of " + std::to_string(total) +
         (name ? std::string(" (without ") + name + ")" : std::string(" (a field in another wire type)")));
}

void LeftOut::refuseList(const char* list, int total)
{
    // Keeps the destructor from adding a line that claims the rest was applied.
    m_refused = true;
    refuse(m_who.c_str(), std::string("not one of the ") + std::to_string(total) + " records of " + list +
                              " is sound (another message's body)");
}

// Returns one inner list per record, in body order. If the body breaks off or is damaged, the
// result holds what was read up to there.
std::vector<std::vector<int64_t>> numbersOfRecords(marmot::MMObject* object, int listField, int numberField)
{
    std::vector<std::vector<int64_t>> records;
    auto* msg = dynamic_cast<Msg*>(object);
    if (msg == nullptr || msg->getBody() == nullptr || msg->getLength() <= 0) return records;
    google::protobuf::io::CodedInputStream body(reinterpret_cast<const uint8_t*>(msg->getBody()), msg->getLength());
    for (uint32_t tag = body.ReadTag(); tag != 0; tag = body.ReadTag()) {
        if (WireFormatLite::GetTagFieldNumber(tag) != listField ||
            WireFormatLite::GetTagWireType(tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
            if (!WireFormatLite::SkipField(&body, tag)) break;
            continue;
        }
        std::string bytes;
        uint32_t length = 0;
        if (!body.ReadVarint32(&length) || !body.ReadString(&bytes, static_cast<int>(length))) break;
        // Added before its numbers are read, so a record without any still takes its place and the
        // positions match the list's.
        records.emplace_back();
        std::vector<int64_t>& numbers = records.back();
        google::protobuf::io::CodedInputStream record(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                      static_cast<int>(bytes.size()));
        for (uint32_t inner = record.ReadTag(); inner != 0; inner = record.ReadTag()) {
            const bool ours = WireFormatLite::GetTagFieldNumber(inner) == numberField;
            uint64_t value = 0;
            if (ours && WireFormatLite::GetTagWireType(inner) == WireFormatLite::WIRETYPE_VARINT) {
                if (!record.ReadVarint64(&value)) break;
                // The cast brings back the sign: a negative int32 or int64 travels as a 64-bit
                // varint.
                numbers.push_back(static_cast<int64_t>(value));
            } else if (ours && WireFormatLite::GetTagWireType(inner) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
                // A packed run.
                uint32_t run = 0;
                if (!record.ReadVarint32(&run)) break;
                // The limit ends the loop at the last byte of the run, and PopLimit then reopens
                // the rest of the record. For field 3 the bytes 1A 02 05 07 give 5 and 7, the same
                // as 18 05 18 07 unpacked.
                const auto limit = record.PushLimit(static_cast<int>(run));
                while (record.BytesUntilLimit() > 0 && record.ReadVarint64(&value))
                    numbers.push_back(static_cast<int64_t>(value));
                record.PopLimit(limit);
            } else if (!WireFormatLite::SkipField(&record, inner)) {
                break;
            }
        }
    }
    return records;
}

// A null object, or one that is not a Msg, is refused. After false the message may be partly
// filled and must not be used.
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

// False reports a damaged body only; having no Msg at all returns true with the message untouched.
bool parseNotice(marmot::MMObject* object, google::protobuf::MessageLite& message, const char* who)
{
    auto* msg = dynamic_cast<Msg*>(object);
    if (msg == nullptr || bytesParse(*msg, message)) return true;
    // A failed parse can leave the fields read before the damage, so they are wiped to make the
    // notice truly empty.
    message.Clear();
    marmot::MMLog("%s: the body does not parse; acted on as an empty notice", who);
    return false;
}

// Finds a field the type declares that was set aside because it came in another wire type. A
// string field has mask 4; arriving as a varint (bit 1) it gives true. Numbers the type does not
// declare have mask 0 and are passed over. Only the unknown fields of `message` itself are
// examined, not those of nested messages.
bool anotherWireType(const google::protobuf::MessageLite& message, UnknownFieldsOf unknownOf)
{
    const std::string& unknown = unknownOf(message);
    if (unknown.empty()) return false;
    std::unique_ptr<google::protobuf::MessageLite> probe(message.New());
    // Remembers the mask by field number, so a field repeated many times is probed once.
    std::map<int, unsigned> declared;
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(unknown.data()),
                                                 static_cast<int>(unknown.size()));
    for (uint32_t tag = input.ReadTag(); tag != 0; tag = input.ReadTag()) {
        const int number = WireFormatLite::GetTagFieldNumber(tag);
        auto found = declared.find(number);
        if (found == declared.end()) found = declared.emplace(number, declaredWireTypes(*probe, unknownOf, number)).first;
        // Declared, yet not under this wire type: no value of this field.
        if (found->second != 0 && (found->second & (1u << WireFormatLite::GetTagWireType(tag))) == 0) return true;
        if (!WireFormatLite::SkipField(&input, tag)) return false;
    }
    return false;
}

// Tells whether field `number` was set aside as a varint. The proto2 parser does this with an
// enumeration value its schema does not list, so the field looks absent although something was
// sent.
bool setAsideNumber(const std::string& unknown, int number)
{
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(unknown.data()),
                                                 static_cast<int>(unknown.size()));
    for (uint32_t tag = input.ReadTag(); tag != 0; tag = input.ReadTag()) {
        if (WireFormatLite::GetTagFieldNumber(tag) == number &&
            WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_VARINT)
            return true;
        if (!WireFormatLite::SkipField(&input, tag)) return false;
    }
    return false;
}

}  // namespace replybody
