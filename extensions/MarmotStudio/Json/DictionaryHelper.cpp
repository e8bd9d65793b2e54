/*
 * Looks up members and array elements in a parsed rapidjson tree and converts them, with a
 * fallback whenever a step does not fit. The getters share one chain: findMember or findValue
 * finds the member, element picks from an array, and toInt or toFloat converts. A miss travels
 * along the chain as a null pointer or false, and the public method turns it into the caller's
 * default or the shared null value. The document is only read, and the helper object holds no
 * state.
 */
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "rapidjson/document.h"

namespace marmot {
namespace extension {

namespace {

DictionaryHelper* sharedHelper = nullptr;

// The member named key, or null when root is not an object or lacks it.
// Compared byte for byte with the length, first member of that name wins.
const rapidjson::Value* findMember(const rapidjson::Value& root, const char* key)
{
    if (!key || !root.IsObject()) return nullptr;
    const rapidjson::SizeType length = static_cast<rapidjson::SizeType>(std::strlen(key));
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it) {
        // Comparing lengths first keeps "pos" from matching "position" and keeps memcmp inside the
        // stored name.
        if (it->name.GetStringLength() == length && std::memcmp(it->name.GetString(), key, length) == 0) {
            return &it->value;
        }
    }
    return nullptr;
}

// A member that exists and is not null.
const rapidjson::Value* findValue(const rapidjson::Value& root, const char* key)
{
    const rapidjson::Value* value = findMember(root, key);
    return (value && !value->IsNull()) ? value : nullptr;
}

// Accepts the null of a failed lookup as well, so callers can nest the two calls. With three
// elements, idx 2 is the last to give a pointer; -1 and 3 give null.
const rapidjson::Value* element(const rapidjson::Value* array, int idx)
{
    if (!array || !array->IsArray() || idx < 0 || static_cast<rapidjson::SizeType>(idx) >= array->Size()) {
        return nullptr;
    }
    return &(*array)[static_cast<rapidjson::SizeType>(idx)];
}

// Writes out only on success. 3.9 becomes 3 and -3.9 becomes -3, while 3000000000 fails IsInt and
// then the range test.
bool toInt(const rapidjson::Value& value, int& out)
{
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (!value.IsNumber()) return false;
    double d = value.GetDouble();
    // Must come before the range test: NaN compares false with both limits and would reach the
    // cast.
    if (!std::isfinite(d)) return false;
    // Truncating before the test lets 2147483647.5 through as 2147483647.
    d = std::trunc(d);
    if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
        d > static_cast<double>(std::numeric_limits<int>::max())) {
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

// Out-of-range numbers become infinities explicitly (the plain conversion is undefined).
float toFloat(double d)
{
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace

DictionaryHelper* DictionaryHelper::shareHelper()
{
    if (!sharedHelper) sharedHelper = new DictionaryHelper();
    return sharedHelper;
}

// One value for the whole program, so a reference handed out for a miss does not depend on any
// document's lifetime.
const rapidjson::Value& DictionaryHelper::nullValue()
{
    static const rapidjson::Value s_null;
    return s_null;
}

int DictionaryHelper::getIntValue_json(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value* value = findValue(root, key);
    int result = def;
    if (value && toInt(*value, result)) return result;
    return def;
}

float DictionaryHelper::getFloatValue_json(const rapidjson::Value& root, const char* key, float def)
{
    const rapidjson::Value* value = findValue(root, key);
    if (!value || !value->IsNumber()) return def;
    // A number beyond the float range, such as 1e39, comes back as infinity, not as def.
    return toFloat(value->GetDouble());
}

bool DictionaryHelper::getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def)
{
    const rapidjson::Value* value = findValue(root, key);
    if (!value) return def;
    if (value->IsBool()) return value->GetBool();
    if (value->IsNumber()) return value->GetDouble() != 0.0;
    return def;
}

// Only the pointer is handed out, not the length, so a text containing a zero character looks cut
// there to callers that use it as a C string.
const char* DictionaryHelper::getStringValue_json(const rapidjson::Value& root, const char* key, const char* def)
{
    const rapidjson::Value* value = findValue(root, key);
    if (!value || !value->IsString()) return def;
    return value->GetString();
}

// An empty array gives 0, not def; def stands for missing, null or not an array.
int DictionaryHelper::getArrayCount_json(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value* value = findValue(root, key);
    if (!value || !value->IsArray()) return def;
    return static_cast<int>(value->Size());
}

float DictionaryHelper::getFloatValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                                    float def)
{
    const rapidjson::Value* value = element(findValue(root, arrayKey), idx);
    if (!value || !value->IsNumber()) return def;
    return toFloat(value->GetDouble());
}

const char* DictionaryHelper::getStringValueFromArray_json(const rapidjson::Value& root, const char* arrayKey,
                                                           int idx, const char* def)
{
    const rapidjson::Value* value = element(findValue(root, arrayKey), idx);
    if (!value || !value->IsString()) return def;
    return value->GetString();
}

// Uses findMember, so a member holding null is returned itself; to the caller it reads the same as
// the shared null value.
const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key)
{
    const rapidjson::Value* value = findMember(root, key);
    return value ? *value : nullValue();
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key, int idx)
{
    const rapidjson::Value* value = element(findMember(root, key), idx);
    return value ? *value : nullValue();
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, int idx)
{
    const rapidjson::Value* value = element(&root, idx);
    return value ? *value : nullValue();
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArray_json(const rapidjson::Value& root, const char* key,
                                                                      int idx)
{
    return getSubDictionary_json(root, key, idx);
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root) { return !root.IsNull(); }

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, const char* key)
{
    return !root.IsNull() && findMember(root, key) != nullptr;
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, int idx)
{
    // element tests the type too, so an object as root gives false for every idx.
    return !root.IsNull() && element(&root, idx) != nullptr;
}

}  // namespace extension
}  // namespace marmot
