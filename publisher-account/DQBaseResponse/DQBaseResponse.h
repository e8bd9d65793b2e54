#pragma once
// The base of the account service's reply records: a result code and a
// message, both texts. Fields of the records are plain values.

#include <string>

namespace Json {
class Value;
}

class DQBaseResponse {
public:
    virtual ~DQBaseResponse() = default;

    // A record with both fields empty, whatever the reply holds.
    static DQBaseResponse responseWithDic(const Json::Value& dic);

    std::string code;
    std::string mesage;

protected:
    // The text under the key of a dictionary: texts as they are, numbers and
    // booleans in their decimal form, "" for anything else or a missing key.
    static std::string textForKey(const Json::Value& dic, const char* key);
};
