/*
 * Reads the contact fields out of the reply's "data" object; when "data" is missing or not an
 * object, the result is returned as constructed.
 */
#include "publisher-account/Model/HelpQQAndTel.h"

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

HelpQQAndTel HelpQQAndTel::responseWithDic(const Json::Value& dic)
{
    HelpQQAndTel result;
    const Json::Value& data = JsonAccess::member(dic, "data");
    if (data.isObject()) {
        result.QQ = textForKey(data, "b");
        result.TEL = textForKey(data, "z");
        result.mesage = textForKey(data, "d");
        result.libaoShow = textForKey(data, "e");
    }
    return result;
}
