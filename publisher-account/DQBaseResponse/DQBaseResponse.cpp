#include "publisher-account/DQBaseResponse/DQBaseResponse.h"

#include <json/json.h>

DQBaseResponse DQBaseResponse::responseWithDic(const Json::Value&)
{
    return DQBaseResponse();
}

std::string DQBaseResponse::textForKey(const Json::Value& dic, const char* key)
{
    if (!dic.isObject() || !dic.isMember(key)) return std::string();
    const Json::Value& value = dic[key];
    if (value.isString()) return value.asString();
    if (value.isBool()) return value.asBool() ? "1" : "0";
    if (value.isIntegral()) return value.isInt64() ? std::to_string(value.asInt64()) : std::to_string(value.asUInt64());
    if (value.isDouble()) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return Json::writeString(builder, value);
    }
    return std::string();
}
