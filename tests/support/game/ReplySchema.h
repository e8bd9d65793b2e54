#pragma once
// The server's reply bodies without the generated classes: the wire schema
// read from its source (Classes/main/protocol/Morvane.proto), which message
// each reply type carries, and bodies made from that knowledge for tests and
// fuzzing: a filled one, one with only its required fields, one with some
// fields dropped. Works on the wire form, so it needs no reflection from the
// lite protocol runtime.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace marmot {
namespace test {

// A value in the wire's varint form.
std::string wireVarint(uint64_t value);

class ReplySchema {
public:
    struct Field {
        enum class Label { Required, Optional, Repeated };
        Label label = Label::Optional;
        std::string type;  // scalar name ("int32", "string", ...), an enum or a message
        std::string name;
        int number = 0;
    };
    struct Message {
        std::string name;
        std::vector<Field> fields;
    };

    // Reads the schema from the source tree; empty (ok() false) when the file
    // cannot be read or parsed.
    static const ReplySchema& shared();
    explicit ReplySchema(const std::string& protoText);

    bool ok() const { return !m_messages.empty(); }
    const Message* message(const std::string& name) const;
    bool isEnum(const std::string& type) const { return m_enumFirst.count(type) != 0; }
    // Every field of an enumeration type, in schema order: the message that
    // declares it and the field.
    struct EnumField {
        std::string message;
        Field field;
    };
    std::vector<EnumField> enumFields() const;

    // The message a reply type id carries, as the client's handlers read
    // it; "" when its body is not read (or the id is unknown).
    static std::string messageOfType(int typeId);

    // Every field set (repeated ones twice, nested messages to a few levels),
    // numbers taken from `seed` so two bodies differ.
    std::string filled(const std::string& message, uint32_t seed = 1) const;
    // Only the required fields, in nested messages too.
    std::string requiredOnly(const std::string& message) const;

    // A body of `message` in which field `number` of every `target` record
    // (the message itself or a record within it, to any depth) carries
    // `value` instead of what it had, written as a number whatever the
    // value: every element of a repeated field, and a record without the
    // field gains it. `changed` counts the records changed.
    std::string withValue(const std::string& body, const std::string& message, const std::string& target, int number,
                          int64_t value, int* changed = nullptr) const;
    // The body with two fields more in the message and in every record
    // within it, numbered past the highest its type declares (a number, then
    // a text), as a newer server's schema would add them.
    std::string withUndeclared(const std::string& body, const std::string& message) const;

private:
    std::string encode(const Message& message, bool optionals, uint32_t& seed, int depth) const;
    struct Edit {
        std::string target;
        int number;
        int64_t value;
    };
    // The record type of field `number` when it came delimited; null otherwise.
    const Message* nestedOf(const Message& message, int number, int wireType) const;
    std::string valueIn(const std::string& body, const Message& message, const Edit& edit, int& count,
                        int depth) const;
    std::string undeclaredIn(const std::string& body, const Message& message, int depth) const;
    std::map<std::string, Message> m_messages;
    std::map<std::string, int> m_enumFirst;
    std::vector<std::string> m_order;  // message names in schema order
};

// Wire-form editing of a protocol-buffer body, field by field at the top
// level. A body that is not well formed from some byte on keeps its readable
// fields only.
struct WireField {
    int number = 0;
    std::string bytes;  // the whole field: key and value
};
std::vector<WireField> splitWireFields(const std::string& body);
// The body without the fields whose bit in `dropMask` (by field position,
// repeating every 64) is set.
std::string dropWireFields(const std::string& body, uint64_t dropMask);

}  // namespace test
}  // namespace marmot
