/*
 * Holds a tagged value that can be a scalar, a string or a nested container, and converts trees of
 * such values to and from JSON text and files. Heap storage is made in reset and freed in clear,
 * so the string and container constructors, assignment and the mutable accessors go through reset
 * before touching a pointer cell. Loading runs from file to bounded parse to recursive conversion
 * to root map, and saving runs the other way. Saving flattens scalars to strings, so a reloaded
 * number is a string that asInt and asDouble parse again.
 */
#include "Classes/campaign/Value.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "extensions/MarmotStudio/Json/BoundedJson.h"
#include "marmot/platform/MMFileUtils.h"

namespace Campaign {

const Value Value::Null;
// Shared empties that the const container accessors return by reference when the kind does not
// match.
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

Value::Value() : m_type(Type::NONE)
{
    std::memset(&m_field, 0, sizeof(m_field));
}

Value::Value(int v) : Value()
{
    // Scalars own no heap storage, so the tag can be set directly without reset.
    m_type = Type::INTEGER;
    m_field.intVal = v;
}

Value::Value(double v) : Value()
{
    m_type = Type::DOUBLE;
    m_field.doubleVal = v;
}

Value::Value(bool v) : Value()
{
    m_type = Type::BOOLEAN;
    m_field.boolVal = v;
}

Value::Value(const char* v) : Value()
{
    // The delegated constructor has already set NONE, so reset finds nothing to free and allocates
    // the string that the next line fills.
    reset(Type::STRING);
    *m_field.strVal = v ? v : "";
}

Value::Value(const ValueVector& v) : Value()
{
    reset(Type::VECTOR);
    *m_field.vectorVal = v;
}

Value::Value(const ValueMap& v) : Value()
{
    reset(Type::MAP);
    *m_field.mapVal = v;
}

// Starts as NONE, since the assignment reads m_type and may free what the cell points to.
Value::Value(const Value& other) : Value()
{
    *this = other;
}

Value& Value::operator=(const Value& other)
{
    if (this == &other) return *this;
    // After this both sides have the same kind and a pointer cell here has its own string or
    // container, so the cases below copy contents and not pointers. A target already of that kind
    // reuses its storage.
    reset(other.m_type);
    switch (other.m_type) {
    case Type::BYTE: m_field.byteVal = other.m_field.byteVal; break;
    case Type::INTEGER: m_field.intVal = other.m_field.intVal; break;
    case Type::FLOAT: m_field.floatVal = other.m_field.floatVal; break;
    case Type::DOUBLE: m_field.doubleVal = other.m_field.doubleVal; break;
    case Type::BOOLEAN: m_field.boolVal = other.m_field.boolVal; break;
    case Type::STRING: *m_field.strVal = *other.m_field.strVal; break;
    case Type::VECTOR: *m_field.vectorVal = *other.m_field.vectorVal; break;
    case Type::MAP: *m_field.mapVal = *other.m_field.mapVal; break;
    case Type::INT_KEY_MAP: *m_field.intKeyMapVal = *other.m_field.intKeyMapVal; break;
    case Type::NONE: break;
    }
    return *this;
}

Value::~Value()
{
    clear();
}

// Frees what the cell owns; deleting a container destroys its nested values, which clear
// themselves in turn. Cell and tag are then zeroed so that a later clear or the destructor does
// not delete the same pointer again.
void Value::clear()
{
    switch (m_type) {
    case Type::STRING: delete m_field.strVal; break;
    case Type::VECTOR: delete m_field.vectorVal; break;
    case Type::MAP: delete m_field.mapVal; break;
    case Type::INT_KEY_MAP: delete m_field.intKeyMapVal; break;
    default: break;
    }
    std::memset(&m_field, 0, sizeof(m_field));
    m_type = Type::NONE;
}

void Value::reset(Type type)
{
    if (m_type == type) return;
    clear();
    switch (type) {
    case Type::STRING: m_field.strVal = new std::string(); break;
    case Type::VECTOR: m_field.vectorVal = new ValueVector(); break;
    case Type::MAP: m_field.mapVal = new ValueMap(); break;
    case Type::INT_KEY_MAP: m_field.intKeyMapVal = new ValueMapIntKey(); break;
    default: break;
    }
    // The tag is set last: if an allocation above throws, the value is still NONE with a zeroed
    // cell, not a container kind without a container.
    m_type = type;
}

int Value::asInt() const
{
    switch (m_type) {
    case Type::BYTE: return m_field.byteVal;
    case Type::INTEGER: return m_field.intVal;
    case Type::FLOAT: {
        // Out-of-range values would be undefined to truncate.
        const float v = m_field.floatVal;
        // Written as a negated range so that NaN, which fails both comparisons, also gives 0.
        if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
        return static_cast<int>(v);
    }
    case Type::DOUBLE: {
        const double v = m_field.doubleVal;
        // The lower bound is one below the smallest int because the cast drops the fraction:
        // -2147483648.5 passes and becomes -2147483648.
        if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
        return static_cast<int>(v);
    }
    case Type::BOOLEAN: return m_field.boolVal ? 1 : 0;
    case Type::STRING: return std::atoi(m_field.strVal->c_str());
    default: return 0;
    }
}

float Value::asFloat() const
{
    // Strings therefore get the seven-decimal cut of _atof, and large integers are rounded to
    // float precision: 16777217 gives 16777216.
    return static_cast<float>(asDouble());
}

double Value::asDouble() const
{
    switch (m_type) {
    case Type::BYTE: return m_field.byteVal;
    case Type::INTEGER: return m_field.intVal;
    case Type::FLOAT: return m_field.floatVal;
    case Type::DOUBLE: return m_field.doubleVal;
    case Type::BOOLEAN: return m_field.boolVal ? 1.0 : 0.0;
    case Type::STRING: return _atof(m_field.strVal->c_str());
    default: return 0.0;
    }
}

std::string Value::asString() const
{
    char buffer[512];
    switch (m_type) {
    // A byte is taken as a character code: 65 gives "A" here, while asInt gives 65.
    case Type::BYTE: return std::string(1, static_cast<char>(m_field.byteVal));
    case Type::INTEGER: return std::to_string(m_field.intVal);
    case Type::FLOAT: std::snprintf(buffer, sizeof(buffer), "%.7f", m_field.floatVal); return buffer;
    // Fixed notation pads the decimals, so 0.5 gives "0.5000000000000000". The largest double has
    // 309 digits before the point, which still fits the 512 bytes.
    case Type::DOUBLE: std::snprintf(buffer, sizeof(buffer), "%.16f", m_field.doubleVal); return buffer;
    case Type::BOOLEAN: return m_field.boolVal ? "true" : "false";
    case Type::STRING: return *m_field.strVal;
    default: return std::string();
    }
}

ValueVector& Value::asValueVector()
{
    if (m_type != Type::VECTOR) reset(Type::VECTOR);
    return *m_field.vectorVal;
}

const ValueVector& Value::asValueVector() const
{
    return m_type == Type::VECTOR ? *m_field.vectorVal : ValueVectorNull;
}

ValueMap& Value::asValueMap()
{
    if (m_type != Type::MAP) reset(Type::MAP);
    return *m_field.mapVal;
}

const ValueMap& Value::asValueMap() const
{
    return m_type == Type::MAP ? *m_field.mapVal : ValueMapNull;
}

double _atof(const char* text)
{
    if (text == nullptr) return 0.0;
    char buffer[256];
    std::strncpy(buffer, text, sizeof(buffer) - 1);
    // strncpy adds no terminator when the text fills the space, so one is set by hand.
    buffer[sizeof(buffer) - 1] = '\0';
    if (char* point = std::strchr(buffer, '.')) {
        const size_t at = static_cast<size_t>(point - buffer);
        // point[0] is the dot, so ending the text at point[8] leaves seven decimals: "0.123456789"
        // becomes "0.1234567". The index test skips the cut when point[8] would lie outside the
        // buffer.
        if (at + 8 < sizeof(buffer)) point[8] = '\0';
    }
    return std::atof(buffer);
}

// JSON to value: objects, arrays, strings and 32-bit integers as the
// documents use them; other numbers become doubles and true/false booleans,
// so an odd document never stops the game.
Value valueFromJsonvalue(const rapidjson::Value& json)
{
    // Each nesting level costs one recursive call, so the caller must have limited the depth;
    // valueMapFromJsonText does so through parseBoundedJson.
    if (json.IsObject()) {
        Value out;
        ValueMap& map = out.asValueMap();
        // Assigning through operator[] lets the last of several members with the same name win.
        for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it)
            map[std::string(it->name.GetString(), it->name.GetStringLength())] = valueFromJsonvalue(it->value);
        return out;
    }
    if (json.IsArray()) {
        Value out;
        ValueVector& vector = out.asValueVector();
        for (auto it = json.Begin(); it != json.End(); ++it) vector.push_back(valueFromJsonvalue(*it));
        return out;
    }
    // Must come before IsNumber, which is also true for integers. 3000000000 does not fit an int
    // and becomes a double.
    if (json.IsInt()) return Value(json.GetInt());
    if (json.IsNumber()) return Value(json.GetDouble());
    if (json.IsBool()) return Value(json.GetBool());
    if (json.IsString()) return Value(std::string(json.GetString(), json.GetStringLength()).c_str());
    // JSON null ends here as a NONE value, which would be written back as an empty string.
    return Value();
}

// Builds the JSON node recursively. Kinds other than MAP and VECTOR go through asString, so NONE
// and INT_KEY_MAP both come out as "". The allocator must be that of the document that will hold
// the node.
void JsonvalueFromValue(rapidjson::Value& json, const Value& value, rapidjson::Document::AllocatorType& allocator)
{
    if (value.getType() == Value::Type::MAP) {
        json.SetObject();
        for (const auto& entry : value.asValueMap()) {
            rapidjson::Value name(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()),
                                  allocator);
            rapidjson::Value member;
            JsonvalueFromValue(member, entry.second, allocator);
            // AddMember moves both values into the object and leaves the locals null, so the
            // subtree is not copied again.
            json.AddMember(name, member, allocator);
        }
    } else if (value.getType() == Value::Type::VECTOR) {
        json.SetArray();
        for (const Value& element : value.asValueVector()) {
            rapidjson::Value item;
            JsonvalueFromValue(item, element, allocator);
            json.PushBack(item, allocator);
        }
    } else {
        const std::string text = value.asString();
        // Passing the allocator makes RapidJSON copy the characters; without it the node would
        // point into the local text, which is gone when this call returns.
        json.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    }
}

void writeToFile(const char* bytes, size_t length, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    // With length 0 the open above has still created the file, or emptied an existing one.
    if (length > 0) std::fwrite(bytes, 1, length, file);
    std::fclose(file);
}

std::string readToFile(const std::string& path)
{
    unsigned long size = 0;
    unsigned char* data = marmot::MMFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (data == nullptr) return std::string();
    // The size is passed explicitly, so zero bytes stay in the text and the buffer needs no
    // terminator.
    std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return text;
}

std::string valueMapToJsonText(const ValueMap& map)
{
    rapidjson::Document document;
    // The document is itself the root node, and filling it from its own allocator keeps the
    // strings alive until Accept has run.
    JsonvalueFromValue(document, Value(map), document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void valueMapWriteToJson(const ValueMap& map, const std::string& path)
{
    const std::string text = valueMapToJsonText(map);
    writeToFile(text.data(), text.size(), path);
}

ValueMap valueMapFromJsonText(const std::string& text)
{
    // The record comes over plain HTTP: a nest too deep for the converter's
    // recursion is refused like text that does not parse.
    rapidjson::Document document;
    if (!marmot::extension::parseBoundedJson(document, text.data(), text.size()) || !document.IsObject())
        return ValueMap();
    // The root is known to be an object, so asValueMap does not reset it, and the map is copied
    // into the result before root is destroyed.
    Value root = valueFromJsonvalue(document);
    return root.asValueMap();
}

ValueMap valueMapFromJson(const std::string& path)
{
    return valueMapFromJsonText(readToFile(path));
}

}  // namespace Campaign
