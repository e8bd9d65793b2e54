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

    // The message a reply type id carries, as the client's handlers read
    // it; "" when its body is not read (or the id is unknown).
    static std::string messageOfType(int typeId);

    // Every field set (repeated ones twice, nested messages to a few levels),
    // numbers taken from `seed` so two bodies differ.
    std::string filled(const std::string& message, uint32_t seed = 1) const;
    // Only the required fields, in nested messages too.
    std::string requiredOnly(const std::string& message) const;

private:
    std::string encode(const Message& message, bool optionals, uint32_t& seed, int depth) const;
    std::map<std::string, Message> m_messages;
    std::map<std::string, int> m_enumFirst;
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
