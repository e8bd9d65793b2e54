#include "publisher-account/Model/HelpQQAndTel.h"

#include <json/json.h>

HelpQQAndTel HelpQQAndTel::responseWithDic(const Json::Value& dic)
{
    HelpQQAndTel result;
    if (dic.isObject() && dic["data"].isObject()) {
        const Json::Value& data = dic["data"];
        result.QQ = textForKey(data, "b");
        result.TEL = textForKey(data, "z");
        result.mesage = textForKey(data, "d");
        result.libaoShow = textForKey(data, "e");
    }
    return result;
}
