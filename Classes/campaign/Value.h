#ifndef CLASSES_CAMPAIGN_VALUE_H
#define CLASSES_CAMPAIGN_VALUE_H

#include <map>
#include <string>
#include <vector>

namespace Campaign {

class Value;
typedef std::vector<Value> ValueVector;
typedef std::map<std::string, Value> ValueMap;
typedef std::map<int, Value> ValueMapIntKey;

// A tagged value of the promotion documents. Strings and containers are owned
// by the value alone: copies are deep. Plain data, main thread only.
class Value {
public:
    enum class Type { NONE = 0, BYTE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value();
    explicit Value(int v);
    explicit Value(double v);
    explicit Value(bool v);
    // A null text gives an empty string.
    explicit Value(const char* v);
    explicit Value(const ValueVector& v);
    explicit Value(const ValueMap& v);
    Value(const Value& other);
    Value& operator=(const Value& other);
    ~Value();

    void clear();
    // Same kind: keeps the content. Otherwise clears, then makes an empty
    // string or container for those kinds.
    void reset(Type type);
    Type getType() const { return m_type; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;
    // Only for a value of that kind; any other kind gives a shared empty
    // container (the mutable form turns the value into an empty one first).
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;

private:
    union Cell {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    };
    Cell m_field;
    Type m_type;
};

extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

// atof of at most seven digits after the point (and the first 255 characters).
double _atof(const char* text);

// Writes the bytes to the path ("wb"); silent when it cannot be opened.
void writeToFile(const char* bytes, size_t length, const std::string& path);
// The whole file as text; "" when missing.
std::string readToFile(const std::string& path);
// The map as compact JSON, every scalar as a string.
void valueMapWriteToJson(const ValueMap& map, const std::string& path);
std::string valueMapToJsonText(const ValueMap& map);
// A file's root object as a map; empty when missing or not a JSON object.
ValueMap valueMapFromJson(const std::string& path);
ValueMap valueMapFromJsonText(const std::string& text);

}  // namespace Campaign

#endif
