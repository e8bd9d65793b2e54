#pragma once
// Reads values out of a parsed JSON document with a default for whatever is
// missing or null. Values of another type than asked give the default too
// (see each getter), so a damaged file never reaches the JSON library's asserts.

#include "rapidjson/fwd.h"

namespace marmot {
namespace extension {

class DictionaryHelper {
public:
    // Made on first use, never destroyed.
    static DictionaryHelper* shareHelper();

    // Integers as they are; other numbers truncated towards zero (default when out of int range).
    int getIntValue_json(const rapidjson::Value& root, const char* key, int def = 0);
    // Any number.
    float getFloatValue_json(const rapidjson::Value& root, const char* key, float def = 0.0f);
    // true/false; a number is true when it is not 0.
    bool getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def = false);
    // Points into the document; valid while it lives.
    const char* getStringValue_json(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    // Elements of an array member.
    int getArrayCount_json(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx, float def = 0.0f);
    const char* getStringValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                             const char* def = nullptr);

    // The member, or the shared null value (also for a root that is not an object).
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key);
    // Element idx of the member; the shared null value when there is no such element.
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key, int idx);
    // Element idx of the root array; the shared null value when there is no such element.
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, int idx);
    const rapidjson::Value& getDictionaryFromArray_json(const rapidjson::Value& root, const char* key, int idx);

    // Not null.
    bool checkObjectExist_json(const rapidjson::Value& root);
    // Not null and has the member (a member holding null counts).
    bool checkObjectExist_json(const rapidjson::Value& root, const char* key);
    // A non-null array with more than idx elements.
    bool checkObjectExist_json(const rapidjson::Value& root, int idx);

    // The shared null value.
    static const rapidjson::Value& nullValue();

private:
    DictionaryHelper() = default;
};

}  // namespace extension
}  // namespace marmot
