/*
 * Gives the reply records their shared way of reading a field as text, whatever JSON type it
 * arrived in.
 */
#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

DQBaseResponse DQBaseResponse::responseWithDic(const Json::Value&)
{
    return DQBaseResponse();
}

std::string DQBaseResponse::textForKey(const Json::Value& dic, const char* key)
{
    const Json::Value& value = JsonAccess::member(dic, key);
    std::string text;
    if (JsonAccess::textOrInteger(value, text)) return text;
    if (value.isBool()) return value.asBool() ? "1" : "0";
    // Whole numbers were returned above, so this serves fractions: 1.5 becomes "1.5". Empty
    // indentation keeps the writer's output compact.
    if (value.isDouble()) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return Json::writeString(builder, value);
    }
    return std::string();
}
